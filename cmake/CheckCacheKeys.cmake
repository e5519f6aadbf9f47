# Checks that compiles do not depend on where the checkout lies (run by CTest
# as "cache-keys"):
#   cmake -DCOMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<source> -DBINARY_DIR=<build>
#         [-DALLOWED=<file name>...] -P CheckCacheKeys.cmake
#
# ccache rewrites paths below the source folder relative and the debug
# information maps them, but a macro whose value holds the source or build
# folder's path puts that path into the cache key: a clone elsewhere then
# compiles the file again. Only the files named in ALLOWED (kept tiny for
# this reason) may define one. Prints every such compile and fails when
# there is one.
cmake_minimum_required(VERSION 3.22)

if(NOT COMMANDS OR NOT SOURCE_DIR OR NOT BINARY_DIR)
  message(FATAL_ERROR "usage: cmake -DCOMMANDS=... -DSOURCE_DIR=... -DBINARY_DIR=... -P CheckCacheKeys.cmake")
endif()

# One list item per line: brackets and semicolons would bend CMake's lists.
file(READ "${COMMANDS}" text)
string(REGEX REPLACE "[][;]" " " text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(found 0)
set(command "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *\"command\": ")
    set(command "${line}")
  elseif(line MATCHES "^ *\"file\": \"([^\"]*)\"")
    set(file "${CMAKE_MATCH_1}")
    get_filename_component(name "${file}" NAME)
    if(name IN_LIST ALLOWED)
      continue()
    endif()
    string(REPLACE " " ";" arguments "${command}")
    foreach(argument IN LISTS arguments)
      if(NOT argument MATCHES "^-D")
        continue()
      endif()
      string(FIND "${argument}" "${SOURCE_DIR}" in_source)
      string(FIND "${argument}" "${BINARY_DIR}" in_build)
      if(in_source GREATER_EQUAL 0 OR in_build GREATER_EQUAL 0)
        message("checkout path in a cache key: ${file}: ${argument}")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
  endif()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "${found} compile(s) carry the checkout's path")
endif()
message("no compile carries the checkout's path")
