# Layers: one static library per top-level folder, built from every source
# below it, so a new file needs no edit here.
#
#   channel_library(<name> <folder> [FLAT] [DEPENDS <layer>...] [EXCLUDE <regex>...]
#                   [INNER <sub-folder>...])
#
# A layer sees its own headers and those of the layers it depends on, and
# nothing else: each library's include root is a folder in the build tree that
# holds one link, "<folder>" -> the source folder, so "sdk/X.h" cannot be
# found from a layer that does not depend on sdk. FLAT makes the folder itself
# the include root ("fnd/RunLoop.h" rather than "platform/fnd/RunLoop.h").
#
# INNER orders the layer's own sub-folders from the bottom up: a file in one
# may include headers of its own sub-folder and of those named before it, and
# the files at the top of the folder (a facade) may include them all. The
# layer still builds as one library; the CTest "layers" holds the order, and
# a sub-folder the order does not name fails it.
#
# Each folder's sources compile in batches and every layer shares one
# precompiled header (cmake/Unity.cmake).
#
# channel_layer_check([TEMPORARY_ALLOW "<file> -> <included file>"...]) adds
# the CTest "layers", which checks the include roots, every quoted include of
# every layer and the inner orders (see CheckLayers.cmake); call it once,
# after the last layer. TEMPORARY_ALLOW names includes that may still break
# an inner order for now; an entry that no longer matches fails the check.

set(CHANNEL_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include-roots")

function(channel_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "FLAT" "" "DEPENDS;EXCLUDE;INNER")
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  foreach(_re IN LISTS arg_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "${_re}")
  endforeach()
  if(NOT _srcs)
    set(_srcs "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  channel_unity_sources(_srcs ${name} ${_srcs})
  add_library(${name} STATIC ${_srcs})
  if(arg_FLAT)
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/${folder}")
  else()
    set(_root "${CHANNEL_INCLUDE_ROOTS}/${folder}")
    file(MAKE_DIRECTORY "${_root}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${_root}/${folder}" SYMBOLIC)
    target_include_directories(${name} PUBLIC "${_root}")
  endif()
  if(arg_DEPENDS)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
  endif()
  channel_precompile(${name} LIBRARY)
  set_property(TARGET ${name} PROPERTY CHANNEL_FOLDER "${folder}")
  set_property(TARGET ${name} PROPERTY CHANNEL_DEPENDS "${arg_DEPENDS}")
  set_property(TARGET ${name} PROPERTY CHANNEL_INNER "${arg_INNER}")
  set_property(GLOBAL APPEND PROPERTY CHANNEL_LAYERS ${name})
endfunction()

# The folders a layer may include: its own and those of every layer it
# depends on, directly or not.
function(_channel_allowed_folders name out)
  set(_seen "")
  set(_todo ${name})
  while(_todo)
    list(POP_FRONT _todo _layer)
    if(_layer IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_layer})
    get_property(_deps TARGET ${_layer} PROPERTY CHANNEL_DEPENDS)
    foreach(_dep IN LISTS _deps)
      get_property(_is_layer TARGET ${_dep} PROPERTY CHANNEL_FOLDER SET)
      if(_is_layer)
        list(APPEND _todo ${_dep})
      endif()
    endforeach()
  endwhile()
  set(_folders "")
  foreach(_layer IN LISTS _seen)
    get_property(_folder TARGET ${_layer} PROPERTY CHANNEL_FOLDER)
    list(APPEND _folders ${_folder})
  endforeach()
  set(${out} ${_folders} PARENT_SCOPE)
endfunction()

function(channel_layer_check)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TEMPORARY_ALLOW")
  get_property(_layers GLOBAL PROPERTY CHANNEL_LAYERS)
  set(_content "set(CHANNEL_LAYERS \"${_layers}\")\n")
  string(APPEND _content "set(LAYERS_TEMPORARY_ALLOW \"${arg_TEMPORARY_ALLOW}\")\n")
  foreach(_layer IN LISTS _layers)
    get_property(_folder TARGET ${_layer} PROPERTY CHANNEL_FOLDER)
    get_property(_inner TARGET ${_layer} PROPERTY CHANNEL_INNER)
    _channel_allowed_folders(${_layer} _allowed)
    string(APPEND _content
      "set(LAYER_${_layer}_FOLDER \"${_folder}\")\n"
      "set(LAYER_${_layer}_ALLOWED \"${_allowed}\")\n"
      "set(LAYER_${_layer}_INNER \"${_inner}\")\n"
      "set(LAYER_${_layer}_INCLUDES \"$<TARGET_PROPERTY:${_layer},INCLUDE_DIRECTORIES>\")\n")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/layers.cmake" CONTENT "${_content}")
  add_test(NAME layers
    COMMAND "${CMAKE_COMMAND}" "-DLAYERS_FILE=${CMAKE_BINARY_DIR}/layers.cmake"
            "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DBINARY_DIR=${CMAKE_BINARY_DIR}"
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake")
endfunction()
