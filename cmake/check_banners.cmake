# Checks that every section banner in the tree has the one form a reader can grep for:
#   // ---- [SECTION] name        in C++
#   # ---- [SECTION] name         in CMake
#   cmake -DSOURCE_DIR=<source tree> [-DBINARY_DIR=<build tree>] -P check_banners.cmake
# A banner is a comment line that opens with four or more of - = * #. Each one of another form
# is reported as "<file>:<line>: error: section banner is not "// ---- [SECTION] name"".
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_banners: give the source tree as -DSOURCE_DIR=<path>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/source_files.cmake)
ostrel_source_files(files ROOT "${SOURCE_DIR}" BINARY_DIR "${BINARY_DIR}"
  PATTERNS *.c *.cc *.cpp *.cxx *.h *.hh *.hpp *.hxx *.inl *.ipp *.cmake CMakeLists.txt)
set(root "${files_ROOT}")

set(errors 0)
foreach(file IN LISTS files)
  if(file MATCHES "(\\.cmake|CMakeLists\\.txt)$")
    set(lead "#")
    set(banner "^[ \t]*#[ \t]*[-=*#][-=*#][-=*#][-=*#]")
  else()
    set(lead "//")
    set(banner "^[ \t]*//[ \t]*[-=*/][-=*/][-=*/][-=*/]")
  endif()
  set(good "^[ \t]*${lead} ---- \\[SECTION\\] [^ \t].*[^- \t]$")
  file(STRINGS "${root}/${file}" candidates REGEX "${banner}")
  if(NOT candidates)
    continue()
  endif()
  file(READ "${root}/${file}" text)
  set(from 0)
  foreach(line IN LISTS candidates)
    if(line MATCHES "${good}")
      continue()
    endif()
    # The line number, for a reader's editor: the newlines before this line's first place at
    # or after the previous one reported.
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${line}" at)
    math(EXPR at "${from} + ${at}")
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines number)
    math(EXPR number "${number} + 1")
    math(EXPR from "${at} + 1")
    message(NOTICE "${file}:${number}: error: section banner is not \"${lead} ---- [SECTION] name\"")
    math(EXPR errors "${errors} + 1")
  endforeach()
endforeach()

list(LENGTH files checked)
if(errors GREATER 0)
  message(FATAL_ERROR "check_banners: ${errors} error(s) in ${checked} files")
endif()
message(STATUS "check_banners: ${checked} files, every banner in the one form")
