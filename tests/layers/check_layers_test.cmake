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
    menu/config_format_p.h
    menu/branch_cast_p.h
    menu/tree_walk_p.h
    platform/menu.h
    platform/afx/afx.h
    platform/qt/qt_host.h
    platform/qt/convert_p.h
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
# A folder with a build of its own that this build leaves out.
file(WRITE "${tree}/other/CMakeLists.txt" "")

# A made-up link graph in the shape of the project's, as cmake/layer_graph.cmake writes it:
# target(<name> <folder> SOURCES <file>... LINKS <target>... PASSES_ON <target>...).
set(graph "set(layer_targets)\n")
function(target name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LINKS;PASSES_ON")
  list(TRANSFORM arg_SOURCES PREPEND "${folder}/")
  string(APPEND graph "list(APPEND layer_targets ${name})\n"
                      "set(layer_${name}_folder \"${folder}\")\n"
                      "set(layer_${name}_sources \"${arg_SOURCES}\")\n"
                      "set(layer_${name}_links \"${arg_LINKS}\")\n"
                      "set(layer_${name}_passes_on \"${arg_PASSES_ON}\")\n")
  set(graph "${graph}" PARENT_SCOPE)
endfunction()
target(common common SOURCES text.cpp)
target(menu_core menu SOURCES menu_node.cpp config_menu.cpp config_menu_loader.cpp file_source.cpp)
target(builder menu/builder SOURCES config_menu_builder.cpp
  LINKS menu_core platform resources framework PASSES_ON menu_core platform resources)
target(platform platform SOURCES window.cpp menu.cpp)
target(framework platform/afx SOURCES wnd.cpp LINKS platform PASSES_ON platform)
target(testing platform/testing SOURCES scripted_host.cpp LINKS platform lib:gtest PASSES_ON platform)
target(qt platform/qt SOURCES model_menu.cpp qt_host.cpp LINKS platform common PASSES_ON platform)
target(win32 platform/win32 SOURCES win32_host.cpp win32_api.cpp menu_mirror.cpp LINKS platform PASSES_ON platform)
target(resources res SOURCES ostrel_resources.cpp LINKS platform PASSES_ON platform)
target(app app SOURCES about_dlg.cpp item_actions.cpp main_dlg.cpp
  LINKS common builder framework resources PASSES_ON common builder framework)
target(demo app SOURCES main.cpp LINKS app qt resources)
target(demo_win32 app SOURCES main_win32.cpp LINKS app win32 resources)
target(check tools/check SOURCES check.cpp main.cpp LINKS menu_core common PASSES_ON menu_core)
target(preview tools/preview SOURCES preview_dlg.cpp main.cpp LINKS app check qt PASSES_ON app check qt)
target(test_support tests/support SOURCES scratch_dir.cpp LINKS lib:gtest PASSES_ON lib:gtest)
target(common_tests tests/common SOURCES program_text_test.cpp LINKS common test_support)
target(menu_test_support tests/menu SOURCES tree_check.cpp LINKS menu_core PASSES_ON menu_core)
target(menu_tests tests/menu SOURCES menu_tree_test.cpp LINKS menu_core menu_test_support test_support)
target(builder_tests tests/builder SOURCES ball_loading_test.cpp
  LINKS builder framework testing resources test_support)
target(qt_test_support tests/qt SOURCES qt_test_support.cpp LINKS platform qt lib:gtest
  PASSES_ON platform qt lib:gtest)
target(qt_tests tests/qt SOURCES qt_menu_test.cpp qt_menu_scale_test.cpp LINKS qt_test_support testing builder)
target(builder_qt_test tests/builder SOURCES builder_qt_test.cpp
  LINKS builder framework qt resources test_support qt_test_support)
target(app_test_support tests/app SOURCES app_test_support.cpp LINKS app testing test_support
  PASSES_ON app testing test_support)
target(app_tests tests/app SOURCES app_program_test.cpp LINKS app_test_support)
target(app_qt_test tests/app SOURCES app_qt_test.cpp LINKS app_test_support qt_test_support)
target(check_test tests/check SOURCES check_test.cpp LINKS check common menu_test_support test_support)
target(preview_test tests/preview SOURCES preview_test.cpp
  LINKS preview framework testing qt_test_support test_support)
target(win32_test_support tests/win32 SOURCES win32_test_support.cpp
  LINKS framework win32 testing test_support PASSES_ON framework win32 testing test_support)
target(win32_tests tests/win32 SOURCES win32_dialog_test.cpp LINKS win32_test_support app)
target(real_windows tests/win32 SOURCES real_windows.cpp install_printer.cpp)
target(bench_loader bench SOURCES bench_loader.cpp LINKS menu_core lib:benchmark)
target(bench_qt_menus bench SOURCES bench_qt_menus.cpp LINKS app builder qt lib:benchmark)
target(fuzz_loader_code fuzz SOURCES fuzz_loader.cpp ../tests/menu/tree_check.cpp LINKS common menu_core check)
string(REPLACE "fuzz/../" "" graph "${graph}")
file(WRITE "${tree}/build/dev/layer_graph.cmake" "${graph}")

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
row(${${L}} common/detail/thing.h "" error report "belongs to no target")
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
# The scripted host links the Win32-style layer alone, not the framework on it.
row(${${L}} platform/testing/scripted_host.cpp "#include \"platform/afx/afx.h\"" error)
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

# ---- [SECTION] what is passed on, private headers
# A library a target links privately gives its headers to that target alone.
row(${${L}} tests/qt/qt_menu_test.cpp "#include \"platform/menu.h\"" ok)
row(${${L}} tests/qt/qt_menu_test.cpp "#include \"platform/afx/afx.h\"" error)
row(${${L}} tests/support/scratch_dir.cpp "#include <gtest/gtest.h>" ok)
row(${${L}} tests/menu/menu_tree_test.cpp "#include <gtest/gtest.h>" ok)
row(${${L}} common/text.cpp "#include <gtest/gtest.h>" error)
row(${${L}} menu/config_menu_loader.cpp "#include \"menu/config_format_p.h\"" ok)
row(${${L}} menu/builder/config_menu_builder.cpp "#include \"menu/branch_cast_p.h\"" ok)
row(${${L}} tools/check/check.cpp "#include \"menu/config_format_p.h\"" ok)
row(${${L}} tests/check/check_test.cpp "#include \"menu/config_format_p.h\"" ok)
row(${${L}} tools/check/check.cpp "#include \"menu/tree_walk_p.h\"" ok)
row(${${L}} tools/check/check.cpp "#include \"menu/branch_cast_p.h\"" error)
row(${${L}} app/main_dlg.cpp "#include \"menu/config_format_p.h\"" error)
row(${${L}} tools/preview/preview_dlg.cpp "#include \"platform/qt/convert_p.h\"" error)
row(${${L}} platform/qt/model_menu.cpp "#include \"platform/qt/convert_p.h\"" ok)

# ---- [SECTION] files of no target, and folders that are not ours
row(${${L}} newfolder/thing.cpp "" error report "belongs to no target")
row(${${L}} menu/detail/thing.h "" error report "belongs to no target")
row(${${L}} thing.cpp "" error report "belongs to no target")
row(${${L}} menu/stray.cpp "" error report "belongs to no target")
# Built by another configuration's targets, and checked there.
row(${${L}} other/thing.cpp "#include <QWidget>" ok)
row(${${L}} examples/thing.cpp "" error report "is code in a folder that holds data only")
row(${${L}} examples/demo.dat "#include <QWidget>" ok)
row(${${L}} build/dev/generated.cpp "#include <QWidget>" ok)
file(WRITE "${tree}/elsewhere/CMakeCache.txt" "")
row(${${L}} elsewhere/generated.cpp "#include <QWidget>" ok)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
