# Checks that the files compiled together in one batch (see Unity.cmake) keep
# their file-local names apart (run by CTest as "unity-names"):
#   cmake -DGROUPS_FILE=<build>/unity-groups.txt [-DSOURCE_DIR=<source>] -P CheckUnityNames.cmake
#
# GROUPS_FILE holds one batch a line: "<batch file>=<source>|<source>|..."
# (a relative source path is taken below SOURCE_DIR).
# A file-local name is one declared at the start of a line inside an
# anonymous namespace ("namespace {" ... "}  // namespace"), or after
# "static" at the start of a line: a function, variable, type or alias. When
# two files of one batch declare the same one, the batch's translation unit
# holds both: a redefinition fails the compile, but a helper with other
# parameters becomes a silent overload of the other file's. Either way it is
# reported here, with both files, and the check fails.
cmake_minimum_required(VERSION 3.22)

if(NOT GROUPS_FILE)
  message(FATAL_ERROR "usage: cmake -DGROUPS_FILE=... [-DSOURCE_DIR=...] -P CheckUnityNames.cmake")
endif()

set(identifier "[A-Za-z_][A-Za-z0-9_]*")

# The file-local names of one source file, into `out`.
function(file_local_names file out)
  file(READ "${file}" text)
  # One list item per line: brackets and semicolons would bend CMake's lists
  # (both end a declaration's name as "{" does).
  string(REPLACE ";" "{" text "${text}")
  string(REPLACE "[" "{" text "${text}")
  string(REPLACE "]" " " text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(names "")
  set(anonymous FALSE)
  set(raw_end "")        # the end of an open raw string literal
  set(comment FALSE)     # inside /* ... */
  set(continued FALSE)   # a macro's continuation line
  foreach(line IN LISTS lines)
    if(NOT raw_end STREQUAL "")
      string(FIND "${line}" "${raw_end}" end)
      if(end GREATER_EQUAL 0)
        set(raw_end "")
      endif()
      continue()
    endif()
    if(comment)
      string(FIND "${line}" "*/" end)
      if(end GREATER_EQUAL 0)
        set(comment FALSE)
      endif()
      continue()
    endif()
    if(continued)
      if(NOT line MATCHES "\\\\$")
        set(continued FALSE)
      endif()
      continue()
    endif()
    # A raw string left open on this line hides the lines up to its end.
    if(line MATCHES "R\"([A-Za-z0-9_]*)\\(")
      set(delimiter "${CMAKE_MATCH_1}")
      string(FIND "${line}" "R\"${delimiter}(" start)
      string(SUBSTRING "${line}" ${start} -1 rest)
      string(FIND "${rest}" ")${delimiter}\"" end)
      if(end EQUAL -1)
        set(raw_end ")${delimiter}\"")
      endif()
    endif()
    if(line MATCHES "^[ \t]*#.*\\\\$")
      set(continued TRUE)
      continue()
    endif()
    if(line MATCHES "^/\\*" AND NOT line MATCHES "\\*/")
      set(comment TRUE)
      continue()
    endif()
    if(line MATCHES "^namespace[ \t]*{")
      set(anonymous TRUE)
    elseif(line MATCHES "^}[ \t]*//[ \t]*namespace[ \t]*$")
      set(anonymous FALSE)
    elseif(line MATCHES "^static[ \t]+" OR (anonymous AND line MATCHES "^[A-Za-z_]"))
      set(name "")
      string(REGEX REPLACE "^static[ \t]+" "" line "${line}")
      string(REGEX REPLACE "^template[ \t]*<[^>]*>[ \t]*" "" line "${line}")
      string(REGEX REPLACE "^(inline|constexpr|const|static|extern)[ \t]+" "" line "${line}")
      if(line MATCHES "^(using[ \t]+namespace|namespace|extern|template|friend|return)([ \t]|$)")
        # not a name of this file
      elseif(line MATCHES "^(struct|class|union|enum)[ \t]+((class|struct)[ \t]+)?(${identifier})")
        set(name "${CMAKE_MATCH_4}")
      elseif(line MATCHES "^using[ \t]+(${identifier})[ \t]*=[ \t]*([^{]*)")
        # An alias may be declared again for the same type: it carries its
        # type along ("json@nlohmann::json").
        set(alias "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "[ \t]" "" type "${CMAKE_MATCH_2}")
        set(name "${alias}@${type}")
      elseif(NOT line MATCHES "^using[ \t]")
        # A function or variable: the last name before its parameters,
        # initialiser or end, unless qualified (a member of a class or
        # namespace declared elsewhere).
        string(REGEX REPLACE "[(={].*$" "" head "${line}")
        string(REGEX REPLACE "[ \t]+$" "" head "${head}")
        if(head MATCHES "(^|[^A-Za-z0-9_:~])(${identifier})$")
          set(name "${CMAKE_MATCH_2}")
        endif()
      endif()
      # Operators, keywords and macros in capitals (TEST_F, MATCHER) are no file-local names.
      if(name AND NOT name MATCHES "^(operator|if|for|while|switch|return|else|do|auto|void)$"
         AND NOT name MATCHES "^[A-Z0-9_]+(@|$)")
        list(APPEND names "${name}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

file(STRINGS "${GROUPS_FILE}" groups)
set(clashes 0)
set(checked 0)
foreach(group IN LISTS groups)
  string(REGEX MATCH "^([^=]*)=(.*)$" _ "${group}")
  set(batch "${CMAKE_MATCH_1}")
  string(REPLACE "|" ";" files "${CMAKE_MATCH_2}")
  get_filename_component(batch_name "${batch}" NAME)
  set(seen "")
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    if(SOURCE_DIR AND NOT IS_ABSOLUTE "${file}")
      set(file "${SOURCE_DIR}/${file}")
    endif()
    set(shown "${file}")
    if(SOURCE_DIR)
      cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE shown)
    endif()
    file_local_names("${file}" names)
    foreach(entry IN LISTS names)
      string(REGEX REPLACE "@.*" "" name "${entry}")
      if(DEFINED owner_${name})
        # The same alias of the same type twice is one declaration.
        if(entry MATCHES "@" AND entry STREQUAL "${entry_${name}}")
          continue()
        endif()
        message("unity batch ${batch_name}: \"${name}\" is file-local in ${owner_${name}} and ${shown}")
        math(EXPR clashes "${clashes} + 1")
      else()
        set(owner_${name} "${shown}")
        set(entry_${name} "${entry}")
        list(APPEND seen ${name})
      endif()
    endforeach()
  endforeach()
  foreach(name IN LISTS seen)
    unset(owner_${name})
    unset(entry_${name})
  endforeach()
endforeach()

if(clashes GREATER 0)
  message(FATAL_ERROR "${clashes} file-local name(s) shared within a batch: rename one of each pair")
endif()
list(LENGTH groups batch_count)
message("unity-names: ${batch_count} batches, ${checked} files, no shared file-local name")
