# Checks that every C++ file includes only what its layer may use.
#   cmake -DSOURCE_DIR=<source tree> [-DBINARY_DIR=<build tree>] -P check_layers.cmake
# Each wrong include is reported as "<file>: error: includes "<header>", which its layer may
# not use"; a C++ file in a folder that no rule below covers is reported too, so a new folder
# has to be given a rule. Exits with an error when anything was reported.
#
# This file is where the layers (who may include whom) are written down and enforced. Folders
# that do not exist yet simply hold no files.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_layers: give the source tree as -DSOURCE_DIR=<path>")
endif()

# ---- [SECTION] what each file is
# The zone of a file in the tree, by its path relative to the root; the first match wins.
# Patterns name the files of one folder (not its sub-folders), so that a new sub-folder is
# unknown until it gets a rule. Empty when no rule covers the path.
function(zone_of path out)
  set(zone "")
  if(path MATCHES "^common/[^/]+$")
    set(zone common)
  elseif(path STREQUAL "menu/config_menu_builder.cpp")
    set(zone builder)
  elseif(path STREQUAL "menu/file_source.cpp")
    set(zone menu_file_source)
  elseif(path MATCHES "^menu/[^/]+$")
    set(zone menu)
  elseif(path MATCHES "^platform/qt/[^/]+$")
    set(zone platform_qt)
  elseif(path MATCHES "^platform/testing/[^/]+$")
    set(zone platform_testing)
  elseif(path MATCHES "^platform/win32/win32_api\\.(h|cpp)$")
    set(zone platform_win32_api)
  elseif(path MATCHES "^platform/win32/[^/]+$")
    set(zone platform_win32)
  elseif(path MATCHES "^platform/afx[^/]*$")
    set(zone platform_afx)
  elseif(path MATCHES "^platform/[^/]+$")
    set(zone platform)
  elseif(path STREQUAL "res/resource.h")
    set(zone res_ids)
  elseif(path MATCHES "^res/[^/]+$")
    set(zone res)
  elseif(path STREQUAL "app/main.cpp")
    set(zone app_main)
  elseif(path STREQUAL "app/main_win32.cpp")
    set(zone app_main_win32)
  elseif(path MATCHES "^app/[^/]+$")
    set(zone app)
  elseif(path MATCHES "^tools/check/[^/]+$")
    set(zone checker)
  elseif(path MATCHES "^tools/preview/[^/]+$")
    set(zone preview)
  elseif(path MATCHES "^examples/")
    set(zone examples)
  elseif(path MATCHES "^tests/support/[^/]+$")
    set(zone test_support)
  elseif(path MATCHES "^tests/common/[^/]+$")
    set(zone tests_of_common)
  elseif(path MATCHES "^tests/menu/[^/]+$")
    set(zone tests_menu)
  elseif(path MATCHES "^tests/platform/[^/]+$")
    set(zone tests_platform)
  elseif(path MATCHES "^tests/builder/[^/]+_qt_test\\.cpp$")
    set(zone tests_builder_qt)
  elseif(path MATCHES "^tests/builder/[^/]+$")
    set(zone tests_builder)
  elseif(path MATCHES "^tests/qt/[^/]+$")
    set(zone tests_qt)
  elseif(path MATCHES "^tests/app/[^/]+_qt_test\\.cpp$")
    set(zone tests_app_qt)
  elseif(path MATCHES "^tests/app/[^/]+$")
    set(zone tests_app)
  elseif(path MATCHES "^tests/check/[^/]+$")
    set(zone tests_check)
  elseif(path MATCHES "^tests/preview/[^/]+$")
    set(zone tests_preview)
  elseif(path MATCHES "^tests/hostile/[^/]+_qt_test\\.cpp$")
    set(zone tests_hostile_qt)
  elseif(path MATCHES "^tests/hostile/[^/]+$")
    set(zone tests_hostile)
  elseif(path MATCHES "^tests/win32/(real_windows\\.(h|cpp)|install_printer\\.cpp)$")
    set(zone tests_win32_real)
  elseif(path MATCHES "^tests/win32/[^/]+$")
    set(zone tests_win32)
  elseif(path MATCHES "^tests/install/consumer/[^/]+$")
    set(zone install_consumer)
  elseif(path MATCHES "^bench/win32/(timing\\.(h|cpp)|minimal\\.cpp|launch\\.cpp)$")
    set(zone bench_win32_real)
  elseif(path MATCHES "^bench/win32/[^/]+$")
    set(zone bench_win32)
  elseif(path MATCHES "^bench/[^/]+$")
    set(zone bench)
  elseif(path MATCHES "^fuzz/[^/]+$")
    set(zone fuzz)
  endif()
  set(${out} "${zone}" PARENT_SCOPE)
endfunction()

# A header found nowhere in the tree, by its name: a library the build brings in, or the
# system's own (allowed everywhere).
function(library_of header out)
  # Windows' own headers are known by name however they are spelt (windows.h, WinUser.h...).
  string(TOLOWER "${header}" lower)
  if(header MATCHES "^Q[A-Za-z0-9]*(\\.h)?$" OR header MATCHES "^Qt[A-Za-z0-9]+/")
    set(${out} qt PARENT_SCOPE)
  elseif(header MATCHES "^(gtest|gmock)/")
    set(${out} gtest PARENT_SCOPE)
  elseif(header MATCHES "^benchmark/")
    set(${out} benchmark PARENT_SCOPE)
  elseif(lower MATCHES "^(win[a-z0-9]*|commdlg|commctrl|shellapi|shlobj|shlwapi|objbase|ole2|mmsystem|uxtheme|dwmapi)\\.h$")
    set(${out} windows PARENT_SCOPE)
  else()
    set(${out} system PARENT_SCOPE)
  endif()
endfunction()

# ---- [SECTION] who may include whom
# What each zone may include besides itself and the system's headers. common/ is plain C++
# that the program, its host and its tools share, and includes nothing of ours. The menu core
# stands alone; the builder is the one part of menu/ that reaches the platform, and of res/ only
# the ID constants. In platform/ the Win32-style files know nothing of the MFC-style framework
# built on them. Only the program's entry point (and the tools and tests that show windows)
# reach the Qt host and Qt. Windows' headers are the Win32 host's alone, and there only its one
# file of real calls, which knows nothing of our layer: our layer declares Win32-style names
# of its own, so no file may see both.
set(platform_all platform platform_afx)
set(uses_common)
set(uses_menu)
# The loader's system calls stand in this one file, on Windows the real ones.
set(uses_menu_file_source menu windows)
set(uses_builder menu ${platform_all} res_ids)
set(uses_platform)
set(uses_platform_afx platform)
set(uses_platform_qt common ${platform_all} qt)
set(uses_platform_testing ${platform_all} gtest)
set(uses_platform_win32 platform platform_win32_api)
# Its texts go to the wide functions as the program shows them, by common/'s plain C++.
set(uses_platform_win32_api windows common)
set(uses_res_ids)
set(uses_res platform res_ids)
set(uses_app common menu ${platform_all} res_ids res)
set(uses_app_main ${uses_app} app platform_qt qt)
set(uses_app_main_win32 ${uses_app} app platform_win32)
set(uses_checker common menu)
set(uses_preview ${uses_app} app checker platform_qt qt)
set(uses_examples) # data only
set(uses_test_support gtest)
set(tests_common test_support gtest)
set(uses_tests_of_common common ${tests_common})
set(uses_tests_menu menu ${tests_common})
set(uses_tests_platform ${platform_all} platform_testing res_ids res ${tests_common})
set(uses_tests_builder menu ${platform_all} platform_testing res_ids res ${tests_common})
# The Qt host's tests may build their menus with the menu component.
set(uses_tests_qt common menu ${platform_all} platform_testing platform_qt res_ids res ${tests_common} qt)
set(uses_tests_app app checker common menu ${platform_all} platform_testing res_ids res ${tests_common})
set(uses_tests_check checker common menu tests_menu ${tests_common})
set(uses_tests_preview preview ${uses_tests_app} platform_qt tests_qt qt)
# Hostile files go through the whole program, so their tests reach as far as the program's.
set(uses_tests_hostile ${uses_tests_app} tests_app tests_menu)
# Another project built against the installed CMake package: the menu component, the platform's
# menu model and resources the builder uses, and the program's resource set. Which headers of
# those folders are installed, the install test checks with the compiler.
set(uses_install_consumer menu platform res res_ids)
# A test named *_qt_test.cpp shows its folder's subject through the Qt host.
set(qt_tests_extra tests_qt platform_qt qt)
set(uses_tests_builder_qt ${uses_tests_builder} tests_builder ${qt_tests_extra})
set(uses_tests_app_qt ${uses_tests_app} tests_app ${qt_tests_extra})
set(uses_tests_hostile_qt ${uses_tests_hostile} tests_hostile ${qt_tests_extra})
# The Windows build's tests run the program through the Win32 host and read the real windows
# back through their own one file of real calls; the program that gives their Wine prefix a
# printer makes real calls too.
set(uses_tests_win32 app menu ${platform_all} platform_testing platform_win32 res_ids res tests_win32_real ${tests_common})
set(uses_tests_win32_real windows)
# The benchmarks measure the program's own dialogs as well as the layers under them.
set(uses_bench app common menu ${platform_all} platform_qt res_ids res test_support benchmark qt)
# Under Wine, the Windows program beside minimal programs on the real calls alone; its timing,
# on the real calls, knows nothing of our layer.
set(uses_bench_win32 app ${platform_all} platform_win32 res_ids res bench_win32_real)
set(uses_bench_win32_real windows)
set(uses_fuzz common menu checker tests_menu test_support)

# ---- [SECTION] the files
include(${CMAKE_CURRENT_LIST_DIR}/source_files.cmake)
ostrel_source_files(files ROOT "${SOURCE_DIR}" BINARY_DIR "${BINARY_DIR}"
  PATTERNS *.c *.cc *.cpp *.cxx *.h *.hh *.hpp *.hxx *.inl *.ipp)
set(root "${files_ROOT}")

# ---- [SECTION] the check
set(errors 0)
foreach(file IN LISTS files)
  zone_of("${file}" zone)
  if(zone STREQUAL "")
    message(NOTICE "${file}: error: is in a folder that no layer rule covers")
    math(EXPR errors "${errors} + 1")
    continue()
  endif()
  if(zone STREQUAL "examples")
    message(NOTICE "${file}: error: is code in a folder that holds data only")
    math(EXPR errors "${errors} + 1")
    continue()
  endif()
  set(allowed ${zone} system ${uses_${zone}})

  cmake_path(GET file PARENT_PATH folder)
  file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(delimiter "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")

    # Found as the compiler would: a quoted name beside the including file first, then from
    # the root (the one include directory of the project's targets).
    set(target "")
    set(candidates "${root}/${header}")
    if(delimiter STREQUAL "\"")
      list(PREPEND candidates "${root}/${folder}/${header}")
    endif()
    foreach(candidate IN LISTS candidates)
      cmake_path(NORMAL_PATH candidate)
      if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
        cmake_path(IS_PREFIX root "${candidate}" inside)
        if(inside)
          file(RELATIVE_PATH target "${root}" "${candidate}")
          break()
        endif()
      endif()
    endforeach()

    if(target STREQUAL "")
      library_of("${header}" used)
    else()
      zone_of("${target}" used)
      if(used STREQUAL "")
        set(used "unknown")
      endif()
    endif()
    if(NOT used IN_LIST allowed)
      message(NOTICE "${file}: error: includes \"${header}\", which its layer may not use")
      math(EXPR errors "${errors} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files checked)
if(errors GREATER 0)
  message(FATAL_ERROR "check_layers: ${errors} error(s) in ${checked} files")
endif()
message(STATUS "check_layers: ${checked} files keep to their layers")
