# Runs cmake/check_layers.cmake on small made-up trees, one file and one include a case, and
# compares what it reports with what each row expects.
#   cmake -DCHECK=<check_layers.cmake> -DWORK_DIR=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_cases.cmake)

set(tree "${WORK_DIR}/tree")
file(REMOVE_RECURSE "${tree}")

# Headers every case can include; they include nothing themselves.
foreach(header
    common/program_facts.h
    menu/config_menu.h
    platform/menu.h
    platform/afx/afx.h
    platform/qt/qt_host.h
    platform/testing/scripted_host.h
    platform/win32/win32_api.h
    platform/win32/win32_host.h
    res/resource.h
    res/ostrel_resources.h
    app/main_dlg.h
    tests/support/scratch_dir.h
    tests/builder/builder_fixture.h
    tests/menu/tree_check.h
    tests/qt/qt_test_support.h
    tests/app/app_test_support.h
    tests/win32/real_windows.h
    tools/check/check.h)
  file(WRITE "${tree}/${header}" "#pragma once\n")
endforeach()

set(failures 0)

# One row: the file written, the line it holds, and "ok" or "error" (the file's own report,
# given as `report` when it is not the wrong-include message).
function(row line file text expected)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "report" "")
  set(where "check_layers_test.cmake:${line}")
  if(EXISTS "${tree}/${file}")
    file(READ "${tree}/${file}" kept)
  else()
    unset(kept)
  endif()
  file(WRITE "${tree}/${file}" "${text}\n")
  ostrel_run_check("${tree}" rc err)
  if(DEFINED kept)
    file(WRITE "${tree}/${file}" "${kept}")
  else()
    file(REMOVE "${tree}/${file}")
  endif()

  if(NOT DEFINED arg_report)
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" header "${text}")
    set(arg_report "includes \"${CMAKE_MATCH_1}\", which its layer may not use")
  endif()
  ostrel_judge_row("${where}" "${file} with '${text}'" ${expected} "${file}: error: ${arg_report}"
                   "${rc}" "${err}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(L CMAKE_CURRENT_LIST_LINE)
# ---- [SECTION] what the program and its tools share
row(${${L}} common/program_facts.h "#include <array>" ok)
row(${${L}} common/text.h "#include \"common/program_facts.h\"" ok)
row(${${L}} common/program_facts.h "#include \"menu/config_menu.h\"" error)
row(${${L}} common/program_facts.h "#include \"platform/menu.h\"" error)
row(${${L}} common/program_facts.h "#include <QString>" error)
row(${${L}} app/item_actions.cpp "#include \"common/program_facts.h\"" ok)
row(${${L}} tools/check/check.cpp "#include \"common/program_facts.h\"" ok)
row(${${L}} tools/preview/preview_dlg.cpp "#include \"common/program_facts.h\"" ok)
row(${${L}} platform/qt/qt_host.cpp "#include \"common/program_facts.h\"" ok)
row(${${L}} tests/check/check_test.cpp "#include \"common/program_facts.h\"" ok)
row(${${L}} menu/config_menu_loader.cpp "#include \"common/program_facts.h\"" error)
row(${${L}} platform/menu.cpp "#include \"common/program_facts.h\"" error)
row(${${L}} common/detail/thing.h "" error report "is in a folder that no layer rule covers")
row(${${L}} tests/common/program_text_test.cpp "#include \"common/program_facts.h\"" ok)
row(${${L}} tests/common/program_text_test.cpp "#include \"menu/config_menu.h\"" error)

# ---- [SECTION] the menu core and the builder
row(${${L}} menu/menu_node.cpp "#include \"menu/config_menu.h\"" ok)
row(${${L}} menu/menu_node.cpp "#include <vector>" ok)
row(${${L}} menu/menu_node.cpp "// #include \"platform/menu.h\"" ok)
row(${${L}} menu/menu_node.cpp "#include \"platform/menu.h\"" error)
row(${${L}} menu/menu_node.cpp "  #  include  \"res/resource.h\"" error)
row(${${L}} menu/config_menu.h "#include <QString>" error)
row(${${L}} menu/config_menu.h "#include <gtest/gtest.h>" error)
row(${${L}} menu/menu_node.cpp "#include \"../platform/menu.h\"" error)
row(${${L}} menu/builder/config_menu_builder.cpp "#include \"platform/afx/afx.h\"" ok)
row(${${L}} menu/builder/config_menu_builder.cpp "#include \"res/resource.h\"" ok)
row(${${L}} menu/builder/config_menu_builder.cpp "#include \"res/ostrel_resources.h\"" error)
row(${${L}} menu/builder/config_menu_builder.cpp "#include \"platform/qt/qt_host.h\"" error)

# ---- [SECTION] the platform
row(${${L}} platform/window.cpp "#include \"platform/menu.h\"" ok)
row(${${L}} platform/window.cpp "#include \"platform/afx/afx.h\"" error)
row(${${L}} platform/window.cpp "#include \"platform/qt/qt_host.h\"" error)
row(${${L}} platform/window.cpp "#include \"res/resource.h\"" error)
row(${${L}} platform/window.cpp "#include <QtCore/qglobal.h>" error)
row(${${L}} platform/afx/wnd.cpp "#include \"platform/menu.h\"" ok)
row(${${L}} platform/afx/wnd.cpp "#include \"res/resource.h\"" error)
row(${${L}} platform/afx/wnd.cpp "#include \"platform/testing/scripted_host.h\"" error)
row(${${L}} platform/qt/model_menu.cpp "#include <QMenu>" ok)
row(${${L}} platform/qt/model_menu.cpp "#include <QtCore/qglobal.h>" ok)
row(${${L}} platform/qt/model_menu.cpp "#include \"res/ostrel_resources.h\"" error)
row(${${L}} platform/testing/scripted_host.cpp "#include <gtest/gtest.h>" ok)
row(${${L}} platform/testing/scripted_host.cpp "#include \"platform/afx/afx.h\"" ok)
row(${${L}} platform/testing/scripted_host.cpp "#include \"res/resource.h\"" error)
row(${${L}} res/ostrel_resources.cpp "#include \"platform/menu.h\"" ok)
row(${${L}} res/ostrel_resources.cpp "#include \"platform/qt/qt_host.h\"" error)
row(${${L}} res/resource.h "#include \"menu/config_menu.h\"" error)

# ---- [SECTION] the Win32 host: Windows' headers in its one file of real calls only
row(${${L}} platform/win32/win32_api.cpp "#include <windows.h>" ok)
row(${${L}} platform/win32/win32_api.cpp "#include \"platform/win32/win32_api.h\"" ok)
row(${${L}} platform/win32/win32_api.cpp "#include \"platform/menu.h\"" error)
row(${${L}} platform/win32/win32_api.h "#include \"platform/menu.h\"" error)
row(${${L}} platform/win32/win32_host.cpp "#include \"platform/win32/win32_api.h\"" ok)
row(${${L}} platform/win32/win32_host.cpp "#include \"platform/menu.h\"" ok)
row(${${L}} platform/win32/win32_host.cpp "#include <windows.h>" error)
row(${${L}} platform/win32/menu_mirror.cpp "#include <WinUser.h>" error)
row(${${L}} platform/win32/win32_host.cpp "#include \"platform/afx/afx.h\"" error)
row(${${L}} platform/win32/win32_host.cpp "#include \"platform/qt/qt_host.h\"" error)
row(${${L}} platform/window.cpp "#include <Windows.h>" error)
row(${${L}} platform/qt/model_menu.cpp "#include <commdlg.h>" error)
row(${${L}} platform/qt/model_menu.cpp "#include <ShlObj.h>" error)
row(${${L}} menu/menu_node.cpp "#include <windows.h>" error)
row(${${L}} menu/file_source.cpp "#include <windows.h>" ok)
row(${${L}} menu/file_source.cpp "#include \"menu/config_menu.h\"" ok)
row(${${L}} menu/file_source.cpp "#include \"platform/menu.h\"" error)
row(${${L}} platform/window.cpp "#include <wchar.h>" ok)

# ---- [SECTION] the program and the tools
row(${${L}} app/main_dlg.cpp "#include \"res/ostrel_resources.h\"" ok)
row(${${L}} app/main_dlg.cpp "#include \"menu/config_menu.h\"" ok)
row(${${L}} app/main_dlg.cpp "#include \"platform/qt/qt_host.h\"" error)
row(${${L}} app/main_dlg.cpp "#include <QWidget>" error)
row(${${L}} app/main_dlg.cpp "#include \"platform/testing/scripted_host.h\"" error)
row(${${L}} app/main.cpp "#include \"platform/qt/qt_host.h\"" ok)
row(${${L}} app/main.cpp "#include <QApplication>" ok)
row(${${L}} app/main.cpp "#include \"platform/win32/win32_host.h\"" error)
row(${${L}} app/main_win32.cpp "#include \"platform/win32/win32_host.h\"" ok)
row(${${L}} app/main_win32.cpp "#include \"platform/win32/win32_api.h\"" error)
row(${${L}} app/main_win32.cpp "#include <windows.h>" error)
row(${${L}} app/main_win32.cpp "#include \"platform/qt/qt_host.h\"" error)
row(${${L}} app/main_dlg.cpp "#include \"platform/win32/win32_host.h\"" error)
row(${${L}} tools/preview/preview_dlg.cpp "#include \"app/main_dlg.h\"" ok)
row(${${L}} tools/check/main.cpp "#include \"menu/config_menu.h\"" ok)
row(${${L}} tools/check/main.cpp "#include \"platform/menu.h\"" error)
row(${${L}} tools/check/main.cpp "#include <QString>" error)
row(${${L}} tools/preview/main.cpp "#include \"tools/check/check.h\"" ok)

# ---- [SECTION] tests, benchmarks, the fuzzer
row(${${L}} tests/menu/menu_tree_test.cpp "#include \"tests/support/scratch_dir.h\"" ok)
row(${${L}} tests/menu/menu_tree_test.cpp "#include \"tree_check.h\"" ok)
row(${${L}} tests/menu/menu_tree_test.cpp "#include \"platform/menu.h\"" error)
row(${${L}} tests/builder/builder_qt_test.cpp "#include <QMenu>" ok)
row(${${L}} tests/builder/builder_qt_test.cpp "#include \"builder_fixture.h\"" ok)
row(${${L}} tests/builder/ball_loading_test.cpp "#include <QMenu>" error)
row(${${L}} tests/qt/qt_menu_test.cpp "#include \"qt_test_support.h\"" ok)
row(${${L}} tests/qt/qt_menu_scale_test.cpp "#include \"menu/config_menu.h\"" ok)
row(${${L}} tests/qt/qt_menu_test.cpp "#include \"app/main_dlg.h\"" error)
row(${${L}} tests/qt/qt_menu_test.cpp "#include \"tests/builder/builder_fixture.h\"" error)
row(${${L}} tests/support/scratch_dir.cpp "#include \"platform/menu.h\"" error)
row(${${L}} tests/app/app_program_test.cpp "#include \"app/main_dlg.h\"" ok)
row(${${L}} tests/app/app_program_test.cpp "#include \"platform/testing/scripted_host.h\"" ok)
row(${${L}} tests/app/app_program_test.cpp "#include <QMenu>" error)
row(${${L}} tests/app/app_program_test.cpp "#include \"tests/qt/qt_test_support.h\"" error)
row(${${L}} tests/app/app_qt_test.cpp "#include \"tests/qt/qt_test_support.h\"" ok)
row(${${L}} tests/app/app_qt_test.cpp "#include \"app_test_support.h\"" ok)
row(${${L}} tests/app/app_qt_test.cpp "#include <QMenu>" ok)
row(${${L}} tests/check/check_test.cpp "#include \"tools/check/check.h\"" ok)
row(${${L}} tests/check/check_test.cpp "#include \"tests/menu/tree_check.h\"" ok)
row(${${L}} tests/check/check_test.cpp "#include \"platform/menu.h\"" error)
row(${${L}} tests/preview/preview_test.cpp "#include \"tests/qt/qt_test_support.h\"" ok)
row(${${L}} tests/preview/preview_test.cpp "#include <QTest>" ok)
row(${${L}} tests/install/consumer/main.cpp "#include \"menu/config_menu.h\"" ok)
row(${${L}} tests/install/consumer/main.cpp "#include \"platform/menu.h\"" ok)
row(${${L}} tests/install/consumer/main.cpp "#include \"res/ostrel_resources.h\"" ok)
row(${${L}} tests/install/consumer/main.cpp "#include \"res/resource.h\"" ok)
row(${${L}} tests/install/consumer/main.cpp "#include \"platform/afx/afx.h\"" error)
row(${${L}} tests/install/consumer/main.cpp "#include \"platform/qt/qt_host.h\"" error)
row(${${L}} tests/install/consumer/main.cpp "#include \"platform/testing/scripted_host.h\"" error)
row(${${L}} tests/install/consumer/main.cpp "#include \"tests/support/scratch_dir.h\"" error)
row(${${L}} tests/install/consumer/main.cpp "#include <QString>" error)
row(${${L}} tests/install/consumer/main.cpp "#include <gtest/gtest.h>" error)
row(${${L}} tests/win32/win32_dialog_test.cpp "#include \"platform/win32/win32_host.h\"" ok)
row(${${L}} tests/win32/win32_dialog_test.cpp "#include \"tests/win32/real_windows.h\"" ok)
row(${${L}} tests/win32/win32_dialog_test.cpp "#include \"app/main_dlg.h\"" ok)
row(${${L}} tests/win32/win32_dialog_test.cpp "#include <windows.h>" error)
row(${${L}} tests/win32/win32_dialog_test.cpp "#include \"platform/win32/win32_api.h\"" error)
row(${${L}} tests/win32/win32_dialog_test.cpp "#include <QMenu>" error)
row(${${L}} tests/win32/real_windows.cpp "#include <windows.h>" ok)
row(${${L}} tests/win32/real_windows.cpp "#include \"tests/win32/real_windows.h\"" ok)
row(${${L}} tests/win32/real_windows.cpp "#include \"platform/menu.h\"" error)
row(${${L}} tests/app/app_program_test.cpp "#include \"tests/win32/real_windows.h\"" error)
row(${${L}} bench/bench_loader.cpp "#include <benchmark/benchmark.h>" ok)
row(${${L}} bench/bench_loader.cpp "#include \"platform/testing/scripted_host.h\"" error)
row(${${L}} bench/bench_qt_menus.cpp "#include \"app/main_dlg.h\"" ok)
row(${${L}} bench/bench_qt_menus.cpp "#include \"tests/app/app_test_support.h\"" error)
row(${${L}} fuzz/fuzz_loader.cpp "#include \"tests/menu/tree_check.h\"" ok)
row(${${L}} fuzz/fuzz_loader.cpp "#include \"platform/menu.h\"" error)
row(${${L}} fuzz/fuzz_loader.cpp "#include \"tools/check/check.h\"" ok)

# ---- [SECTION] folders without a rule, and folders that are not ours
row(${${L}} newfolder/thing.cpp "" error report "is in a folder that no layer rule covers")
row(${${L}} menu/detail/thing.h "" error report "is in a folder that no layer rule covers")
row(${${L}} thing.cpp "" error report "is in a folder that no layer rule covers")
row(${${L}} examples/thing.cpp "" error report "is code in a folder that holds data only")
row(${${L}} examples/demo.dat "#include <QWidget>" ok)
row(${${L}} build/dev/generated.cpp "#include <QWidget>" ok)
file(WRITE "${tree}/elsewhere/CMakeCache.txt" "")
row(${${L}} elsewhere/generated.cpp "#include <QWidget>" ok)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
