# Checks the layer rules (run by CTest as "layers"):
#   cmake -DLAYERS_FILE=<build>/layers.cmake -DSOURCE_DIR=<source> [-DBINARY_DIR=<build>] -P CheckLayers.cmake
#
# LAYERS_FILE names every layer with its folder, the folders it may include
# (its own and those of the layers below it), its compile include directories
# and, for a layer whose folder holds layers of its own, their order
# (LAYER_<name>_INNER, from the bottom up). Three rules:
#  1. No include directory of a layer inside the source or build tree holds
#     the folder of a layer it may not include.
#  2. No source or header below a layer's folder includes a header of such a
#     layer: neither by its folder name ("sdk/X.h", <sdk/X.h>) nor through a
#     path relative to the including file ("../../sdk/X.h").
#  3. Inside a layer with an inner order, no file includes a header of a
#     sub-folder above its own (the files at the top of the folder, its
#     facade, sit above them all), and every sub-folder has its place in the
#     order.
# LAYERS_TEMPORARY_ALLOW lists includes that may still break rule 3 for now,
# each "<including file> -> <included file>" (paths from the source folder);
# an entry that matches no include is itself a breach, so the list only
# shrinks. Prints every breach and fails when there is one.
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

# The place of a file in its layer's inner order: the index of its
# sub-folder, the number of sub-folders for a file at the top of the layer's
# folder (or in the "testing/" folder beside those files, which gives tests
# their peers), -1 for a sub-folder the order does not name.
function(inner_rank layer path out)
  set(folder "${LAYER_${layer}_FOLDER}")
  string(LENGTH "${folder}/" skip)
  string(SUBSTRING "${path}" ${skip} -1 inside)
  if(NOT inside MATCHES "/" OR inside MATCHES "^testing/[^/]*$")
    list(LENGTH LAYER_${layer}_INNER rank)
  else()
    string(REGEX REPLACE "/.*" "" sub "${inside}")
    list(FIND LAYER_${layer}_INNER "${sub}" rank)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(allowances_used "")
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

  # 2. The includes written in the layer's files (and 3, their inner order).
  set(inner "${LAYER_${layer}_INNER}")
  list(LENGTH inner inner_count)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
                          "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc")
  set(unplaced "")
  foreach(file IN LISTS files)
    math(EXPR checked_files "${checked_files} + 1")
    file(STRINGS "${file}" lines REGEX "${include_regex}")
    cmake_path(GET file PARENT_PATH here)
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE shown)
    set(rank 0)
    if(inner)
      inner_rank(${layer} "${shown}" rank)
      if(rank EQUAL -1)
        string(REGEX REPLACE "^(${folder}/[^/]*)/.*" "\\1" sub "${shown}")
        if(NOT sub IN_LIST unplaced)
          list(APPEND unplaced "${sub}")
          list(JOIN inner ", " order)
          breach("${sub}/ has no place in the order of ${layer} (${order})")
        endif()
      endif()
    endif()
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${include_regex}" _ "${line}")
      set(included "${CMAKE_MATCH_1}")
      # Resolved next to the including file, the path must stay in an allowed folder.
      set(beside "${here}/${included}")
      cmake_path(NORMAL_PATH beside)
      set(target "")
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
          continue()
        endif()
      else()
        string(REGEX REPLACE "/.*" "" top "${included}")
        if(top IN_LIST forbidden AND NOT top STREQUAL included)
          breach("${shown}: \"${included}\" is in ${top}/, which ${layer} may not include")
          continue()
        endif()
        set(target "${included}")
      endif()
      # 3. Within the layer's folder, never up its inner order.
      if(NOT inner OR rank EQUAL -1 OR NOT target MATCHES "^${folder}/")
        continue()
      endif()
      inner_rank(${layer} "${target}" target_rank)
      if(target_rank GREATER rank)
        set(entry "${shown} -> ${target}")
        if(entry IN_LIST LAYERS_TEMPORARY_ALLOW)
          list(APPEND allowances_used "${entry}")
          continue()
        endif()
        if(target_rank EQUAL inner_count)
          set(where "at the top of ${folder}/ (its facade)")
        else()
          list(GET inner ${target_rank} where)
          set(where "in ${folder}/${where}/")
        endif()
        breach("${shown}: \"${included}\" is ${where}, above its own folder in the order of ${layer}")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(entry IN LISTS LAYERS_TEMPORARY_ALLOW)
  if(NOT entry IN_LIST allowances_used)
    breach("temporary allowance \"${entry}\" matches no include: take it off the list")
  endif()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} layer breach(es)")
endif()
list(LENGTH CHANNEL_LAYERS layer_count)
message("layers: ${layer_count} layers, ${checked_files} files, no breach")
