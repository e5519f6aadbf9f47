# Checks the layer rules (run by CTest as "layers"):
#   cmake -DLAYERS_FILE=<build>/layers.cmake -DSOURCE_DIR=<source> [-DBINARY_DIR=<build>] -P CheckLayers.cmake
#
# LAYERS_FILE names every layer with its folder, the folders it may include
# (its own and those of the layers below it) and its compile include
# directories. Two rules:
#  1. No include directory of a layer inside the source or build tree holds
#     the folder of a layer it may not include.
#  2. No source or header below a layer's folder includes a header of such a
#     layer: neither by its folder name ("sdk/X.h", <sdk/X.h>) nor through a
#     path relative to the including file ("../../sdk/X.h").
# Prints every breach and fails when there is one.
cmake_minimum_required(VERSION 3.22)

if(NOT LAYERS_FILE OR NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DLAYERS_FILE=... -DSOURCE_DIR=... -P CheckLayers.cmake")
endif()
include("${LAYERS_FILE}")
cmake_path(NORMAL_PATH SOURCE_DIR)

set(all_folders "")
foreach(layer IN LISTS CHANNEL_LAYERS)
  list(APPEND all_folders "${LAYER_${layer}_FOLDER}")
endforeach()
list(REMOVE_DUPLICATES all_folders)

set(breaches 0)
macro(breach text)
  message("layer breach: ${text}")
  math(EXPR breaches "${breaches} + 1")
endmacro()

set(include_regex "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
set(checked_files 0)
foreach(layer IN LISTS CHANNEL_LAYERS)
  set(folder "${LAYER_${layer}_FOLDER}")
  set(forbidden ${all_folders})
  list(REMOVE_ITEM forbidden ${LAYER_${layer}_ALLOWED})

  # 1. The include roots.
  foreach(dir IN LISTS LAYER_${layer}_INCLUDES)
    set(ours FALSE)
    foreach(tree IN ITEMS "${SOURCE_DIR}" "${BINARY_DIR}")
      if(tree)
        cmake_path(IS_PREFIX tree "${dir}" NORMALIZE inside)
        if(inside)
          set(ours TRUE)
        endif()
      endif()
    endforeach()
    if(NOT ours)
      continue()
    endif()
    foreach(other IN LISTS forbidden)
      if(EXISTS "${dir}/${other}")
        breach("${layer}: its include directory ${dir} exposes ${other}/")
      endif()
    endforeach()
  endforeach()

  # 2. The includes written in the layer's files.
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
                          "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc")
  foreach(file IN LISTS files)
    math(EXPR checked_files "${checked_files} + 1")
    file(STRINGS "${file}" lines REGEX "${include_regex}")
    cmake_path(GET file PARENT_PATH here)
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE shown)
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${include_regex}" _ "${line}")
      set(included "${CMAKE_MATCH_1}")
      # Resolved next to the including file, the path must stay in an allowed folder.
      set(beside "${here}/${included}")
      cmake_path(NORMAL_PATH beside)
      if(EXISTS "${beside}")
        cmake_path(IS_PREFIX SOURCE_DIR "${beside}" inside)
        if(NOT inside)
          breach("${shown}: \"${included}\" leaves the source tree")
          continue()
        endif()
        cmake_path(RELATIVE_PATH beside BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE target)
        string(REGEX REPLACE "/.*" "" top "${target}")
        if(top IN_LIST forbidden)
          breach("${shown}: \"${included}\" is in ${top}/, which ${layer} may not include")
        endif()
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" top "${included}")
      if(top IN_LIST forbidden AND NOT top STREQUAL included)
        breach("${shown}: \"${included}\" is in ${top}/, which ${layer} may not include")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} layer breach(es)")
endif()
list(LENGTH CHANNEL_LAYERS layer_count)
message("layers: ${layer_count} layers, ${checked_files} files, no breach")
