# Batched compiles ("unity build") and the shared precompiled headers.
#
#   channel_unity_sources(<out-var> <target> <sources>...)
#
# Returns the sources to compile for <target>: each folder's .cpp files, in
# name order, in batches of at most CHANNEL_UNITY_BATCH, every batch one
# generated file that includes them. A new file only moves the batches of its
# own folder. Sources with compile definitions of their own stay single.
# The generated files include their sources by a path relative to themselves,
# so with the build folder at the same place in two clones their text is the
# same and ccache hits across clones (see CMakeLists.txt).
#
# All files of one batch share one translation unit, so their file-local
# names (anonymous namespaces, statics) must differ: a second definition
# fails the compile, and the CTest "unity-names" (CheckUnityNames.cmake)
# fails on a name declared in two files of one batch even where the compile
# would let it pass (an overload of another file's helper). Rename such a
# helper; do not take the file out of its batch.
#
#   channel_precompile(<target> LIBRARY|TESTS)
#
# One precompiled header for all layers (LIBRARY) and one for all test
# executables (TESTS): built once each, by the first target that asks for it,
# and reused by the others. (Libraries compile position-independent code for
# shared objects, executables for themselves: a header precompiled for one
# kind does not serve the other.)
#
#   channel_unity_check()
#
# Adds the CTest "unity-names"; call it once, after the last target.

option(CHANNEL_UNITY "Compile each folder's sources in batches (one translation unit a batch)" ON)
set(CHANNEL_UNITY_BATCH 8 CACHE STRING "Source files a batch holds at most")

set(CHANNEL_UNITY_DIR "${CMAKE_BINARY_DIR}/unity")

function(channel_unity_sources out target)
  if(NOT CHANNEL_UNITY OR CHANNEL_UNITY_BATCH LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  # The sources by folder; those with definitions of their own stay single.
  set(_result "")
  set(_folders "")
  foreach(_src IN LISTS ARGN)
    get_source_file_property(_defs "${_src}" COMPILE_DEFINITIONS)
    if(_defs OR NOT _src MATCHES "\\.cpp$")
      list(APPEND _result "${_src}")
      continue()
    endif()
    cmake_path(GET _src PARENT_PATH _folder)
    list(FIND _folders "${_folder}" _index)
    if(_index EQUAL -1)
      list(LENGTH _folders _index)
      list(APPEND _folders "${_folder}")
      set(_in_${_index} "")
    endif()
    list(APPEND _in_${_index} "${_src}")
  endforeach()

  set(_groups "")
  set(_index 0)
  foreach(_folder IN LISTS _folders)
    set(_files ${_in_${_index}})
    math(EXPR _index "${_index} + 1")
    list(SORT _files)
    list(LENGTH _files _count)
    if(_count EQUAL 1)
      list(APPEND _result ${_files})
      continue()
    endif()
    cmake_path(RELATIVE_PATH _folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE _name)
    string(REGEX REPLACE "[^A-Za-z0-9_]" "_" _name "${_name}")
    math(EXPR _batches "(${_count} + ${CHANNEL_UNITY_BATCH} - 1) / ${CHANNEL_UNITY_BATCH}")
    math(EXPR _last_batch "${_batches} - 1")
    foreach(_batch RANGE ${_last_batch})
      math(EXPR _first "${_batch} * ${CHANNEL_UNITY_BATCH}")
      list(SUBLIST _files ${_first} ${CHANNEL_UNITY_BATCH} _members)
      set(_unity "${CHANNEL_UNITY_DIR}/${target}/${_name}_${_batch}.cpp")
      cmake_path(GET _unity PARENT_PATH _unity_dir)
      set(_content "// Generated (cmake/Unity.cmake): one batch of ${target}.\n")
      foreach(_file IN LISTS _members)
        cmake_path(RELATIVE_PATH _file BASE_DIRECTORY "${_unity_dir}" OUTPUT_VARIABLE _relative)
        string(APPEND _content "#include \"${_relative}\"\n")
      endforeach()
      file(CONFIGURE OUTPUT "${_unity}" CONTENT "${_content}" @ONLY)
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC takes the included sources for headers and would warn about
        # a class deriving from one in the file's anonymous namespace.
        set_source_files_properties("${_unity}" PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
      endif()
      set_source_files_properties(${_members} PROPERTIES HEADER_FILE_ONLY ON)
      list(APPEND _result "${_unity}" ${_members})
      string(REPLACE ";" "|" _joined "${_members}")
      list(APPEND _groups "${_unity}=${_joined}")
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CHANNEL_UNITY_GROUPS ${_groups})
  set(${out} ${_result} PARENT_SCOPE)
endfunction()

# The heavy headers every translation unit of a kind needs: the standard
# library's most used and nlohmann-json, and for tests GoogleTest,
# GoogleMock and cpp-httplib. Only outside headers: CMake marks the
# precompiled header a system header, which would silence the warnings of
# any header of ours compiled into it.
set(CHANNEL_PCH_LIBRARY
  <string> <vector> <map> <memory> <functional> <optional> <algorithm> <mutex>
  <nlohmann/json.hpp>)
set(CHANNEL_PCH_TESTS ${CHANNEL_PCH_LIBRARY} <gtest/gtest.h> <gmock/gmock.h> <httplib.h>)

function(channel_precompile target kind)
  get_property(_first GLOBAL PROPERTY CHANNEL_PCH_${kind})
  if(_first)
    target_precompile_headers(${target} REUSE_FROM ${_first})
  else()
    target_precompile_headers(${target} PRIVATE ${CHANNEL_PCH_${kind}})
    set_property(GLOBAL PROPERTY CHANNEL_PCH_${kind} ${target})
  endif()
endfunction()

function(channel_unity_check)
  get_property(_groups GLOBAL PROPERTY CHANNEL_UNITY_GROUPS)
  set(_content "")
  foreach(_group IN LISTS _groups)
    string(APPEND _content "${_group}\n")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/unity-groups.txt" CONTENT "${_content}")
  add_test(NAME unity-names
    COMMAND "${CMAKE_COMMAND}" "-DGROUPS_FILE=${CMAKE_BINARY_DIR}/unity-groups.txt"
            "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" -P "${CMAKE_SOURCE_DIR}/cmake/CheckUnityNames.cmake")
  set_tests_properties(unity-names PROPERTIES TIMEOUT ${CHANNEL_TEST_TIMEOUT})
endfunction()
