# Runs cmake/check_banners.cmake on a made-up tree, one file a row, and compares what it
# reports with what each row expects.
#   cmake -DCHECK=<check_banners.cmake> -DWORK_DIR=<scratch folder> -P check_banners_test.cmake
cmake_minimum_required(VERSION 3.25)

set(tree "${WORK_DIR}/tree")
set(failures 0)

# One row: a file whose third line is `text`, and "ok" or "error" (reported at line 3).
function(row line file text expected)
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "first line\n\n${text}\nlast line\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -DBINARY_DIR=${tree}/build/dev -P "${CHECK}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(file MATCHES "(\\.cmake|CMakeLists\\.txt)$")
    set(form "# ---- [SECTION] name")
  else()
    set(form "// ---- [SECTION] name")
  endif()
  set(ok TRUE)
  if(expected STREQUAL "ok")
    if(NOT rc EQUAL 0 OR err MATCHES "error:")
      set(ok FALSE)
    endif()
  else()
    set(message "${file}:3: error: section banner is not \"${form}\"\n")
    string(FIND "${err}" "${message}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      set(ok FALSE)
      set(err "${err}(expected ${message})\n")
    endif()
  endif()
  if(NOT ok)
    message(NOTICE "check_banners_test.cmake:${line}: ${file} with '${text}': expected ${expected}, the check said:\n${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

set(L CMAKE_CURRENT_LIST_LINE)
# ---- [SECTION] C++
row(${${L}} a.cpp "// ---- [SECTION] the menu bar" ok)
row(${${L}} a.h "    // ---- [SECTION] members, indented" ok)
row(${${L}} a.cpp "// --- three dashes are no banner" ok)
row(${${L}} a.cpp "int x; // ---- not at the start of the line" ok)
row(${${L}} a.cpp "// ---- the menu bar" error)
row(${${L}} a.cpp "// ---- the menu bar ---------------------" error)
row(${${L}} a.cpp "// ---- [SECTION] the menu bar ----------" error)
row(${${L}} a.cpp "// ---- [SECTION]" error)
row(${${L}} a.cpp "//---- [SECTION] no space" error)
row(${${L}} a.cpp "// ==== the menu bar ====" error)
row(${${L}} a.cpp "// **** the menu bar" error)
row(${${L}} a.cpp "//////////////////////////" error)
row(${${L}} sub/dir/a.hpp "// ---- menu" error)

# ---- [SECTION] CMake
row(${${L}} CMakeLists.txt "# ---- [SECTION] the tests" ok)
row(${${L}} x.cmake "# ---- [SECTION] the files" ok)
row(${${L}} x.cmake "# ---- the files" error)
row(${${L}} x.cmake "# ===== the files" error)
row(${${L}} sub/CMakeLists.txt "##########" error)
row(${${L}} x.cmake "// ---- a C++ comment means nothing here" ok)

# ---- [SECTION] files that are not checked
row(${${L}} notes.md "// ---- anything" ok)
row(${${L}} build/dev/generated.cpp "// ---- generated" ok)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
