# Runs cmake/check_banners.cmake on a made-up tree, one file a row, and compares what it
# reports with what each row expects.
#   cmake -DCHECK=<check_banners.cmake> -DWORK_DIR=<scratch folder> -P check_banners_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_cases.cmake)

set(tree "${WORK_DIR}/tree")
set(failures 0)

# One row: a file whose third line is `text`, and "ok" or "error" (reported at line 3).
function(row line file text expected)
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "first line\n\n${text}\nlast line\n")
  ostrel_run_check("${tree}" rc err)
  if(file MATCHES "(\\.cmake|CMakeLists\\.txt)$")
    set(form "# ---- [SECTION] name")
  else()
    set(form "// ---- [SECTION] name")
  endif()
  ostrel_judge_row("check_banners_test.cmake:${line}" "${file} with '${text}'" ${expected}
                   "${file}:3: error: section banner is not \"${form}\"" "${rc}" "${err}")
  set(failures ${failures} PARENT_SCOPE)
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
