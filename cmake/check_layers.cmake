# Checks that every C++ file includes only what its target links.
#   cmake -DSOURCE_DIR=<source tree> -DBINARY_DIR=<build tree> [-DLAYER_GRAPH=<file>] -P check_layers.cmake
# The link graph is the build's own, written when it was configured (cmake/layer_graph.cmake;
# by default BINARY_DIR/layer_graph.cmake): a file may include the headers of its own target's
# folder and of the folders of the targets it links, with what those pass on. Only what linking
# cannot say is written here as rules: which files may include Qt's or Windows' headers, who may
# include a private (_p.h) header, and the finer rules inside one link.
#
# Each wrong include is reported as "<file>: error: includes "<header>", which its layer may
# not use"; a C++ file that belongs to no target, in a folder without a CMakeLists.txt, is
# reported too. A file that this build's targets leave out (the Windows host in a Linux build,
# a folder an option turns off) is checked by the build that compiles it. Exits with an error when anything was reported.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR OR NOT DEFINED BINARY_DIR)
  message(FATAL_ERROR "check_layers: give the trees as -DSOURCE_DIR=<path> -DBINARY_DIR=<path>")
endif()
if(NOT DEFINED LAYER_GRAPH)
  set(LAYER_GRAPH "${BINARY_DIR}/layer_graph.cmake")
endif()
if(NOT EXISTS "${LAYER_GRAPH}")
  message(FATAL_ERROR "check_layers: no link graph at ${LAYER_GRAPH}: configure the build first")
endif()
include("${LAYER_GRAPH}")

# ---- [SECTION] what linking cannot say
# Qt's headers: the Qt host, the program's entry point, the preview, the tests and benchmarks
# that show windows. Windows' headers: the Win32 host's one file of real calls, the loader's
# system calls, the tests' own real calls and the Windows benchmarks' timing and minimal
# programs; our layer declares Win32-style names of its own, so no file may see both, and the
# files of real calls include nothing of ours but common/'s plain C++ (the texts as the program
# shows them).
set(qt_files "^(platform/qt/[^/]+|app/main\\.cpp|tools/preview/[^/]+|tests/(qt|preview)/[^/]+|tests/[^/]+/[^/]+_qt_test\\.cpp|bench/[^/]+)$")
set(windows_bench "bench/win32/(timing\\.(h|cpp)|minimal\\.cpp|launch\\.cpp)")
set(windows_files "^(platform/win32/win32_api\\.(h|cpp)|menu/file_source\\.cpp|tests/win32/(real_windows\\.(h|cpp)|install_printer\\.cpp)|${windows_bench})$")
set(windows_only_files "^(platform/win32/win32_api\\.(h|cpp)|tests/win32/(real_windows\\.(h|cpp)|install_printer\\.cpp)|${windows_bench})$")
# A private header (_p.h) belongs to its folder and those below it; the tests, benchmarks and
# the fuzzer may look inside, and ostrel-check explains files by the format's own definition
# and walks trees by the component's one walk.
set(private_readers "^(tests|bench|fuzz)/")
set(private_friends "^tools/check/=menu/config_format_p.h" "^tools/check/=menu/tree_walk_p.h")
# Finer than a link: the builder loads resources by number from whatever set is installed, so
# of the resources it may include the numbers alone. Each entry: files=header.
set(forbidden "^menu/builder/=res/ostrel_resources.h")
# Another project, built against the installed package: the folders whose headers it installs.
set(consumer_files "^tests/install/consumer/")
set(consumer_folders menu platform res)
# Data only: code there is an error.
set(data_files "^examples/")

# ---- [SECTION] the link graph
# The targets whose sources hold the file, or for a header listed nowhere, its folder's targets.
foreach(target IN LISTS layer_targets)
  foreach(source IN LISTS layer_${target}_sources)
    list(APPEND owners_of_${source} ${target})
  endforeach()
  list(APPEND targets_in_${layer_${target}_folder} ${target})
endforeach()

# The folders and libraries a target's sources may include: its own and its sources', those of
# every target it links, and of what they pass on, however far.
function(reach_of target out_folders out_libraries)
  set(folders "${layer_${target}_folder}")
  foreach(source IN LISTS layer_${target}_sources)
    cmake_path(GET source PARENT_PATH source_folder)
    list(APPEND folders "${source_folder}")
  endforeach()
  set(libraries)
  set(seen ${target})
  set(queue ${layer_${target}_links})
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^lib:(.+)$")
      list(APPEND libraries ${CMAKE_MATCH_1})
    else()
      list(APPEND folders "${layer_${item}_folder}")
      list(APPEND queue ${layer_${item}_passes_on})
    endif()
  endwhile()
  set(${out_folders} "${folders}" PARENT_SCOPE)
  set(${out_libraries} "${libraries}" PARENT_SCOPE)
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

# Whether an entry "<files regex>=<header>" of list names file including header.
function(listed entries file header out)
  set(found FALSE)
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} pattern)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entry}" ${at} -1 named)
    if(header STREQUAL named AND file MATCHES "${pattern}")
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# ---- [SECTION] the files
include(${CMAKE_CURRENT_LIST_DIR}/source_files.cmake)
ostrel_source_files(files ROOT "${SOURCE_DIR}" BINARY_DIR "${BINARY_DIR}"
  PATTERNS *.c *.cc *.cpp *.cxx *.h *.hh *.hpp *.hxx *.inl *.ipp)
set(root "${files_ROOT}")

# ---- [SECTION] the check
set(errors 0)
set(checked 0)
foreach(file IN LISTS files)
  cmake_path(GET file PARENT_PATH folder)
  if(file MATCHES "${data_files}")
    message(NOTICE "${file}: error: is code in a folder that holds data only")
    math(EXPR errors "${errors} + 1")
    continue()
  endif()

  set(allowed_folders)
  set(allowed_libraries)
  if(file MATCHES "${consumer_files}")
    set(allowed_folders ${consumer_folders} "${folder}")
  else()
    set(owners ${owners_of_${file}})
    if(NOT owners AND NOT file MATCHES "\\.(c|cc|cpp|cxx)$")
      set(owners ${targets_in_${folder}})
    endif()
    if(NOT owners)
      if(EXISTS "${root}/${folder}/CMakeLists.txt" AND NOT folder STREQUAL "")
        continue() # its folder is built, but not by this build
      endif()
      message(NOTICE "${file}: error: belongs to no target")
      math(EXPR errors "${errors} + 1")
      continue()
    endif()
    foreach(owner IN LISTS owners)
      reach_of(${owner} folders libraries)
      list(APPEND allowed_folders ${folders})
      list(APPEND allowed_libraries ${libraries})
    endforeach()
  endif()
  math(EXPR checked "${checked} + 1")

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

    set(ok TRUE)
    if(target STREQUAL "")
      library_of("${header}" library)
      if(library STREQUAL "qt")
        set(ok FALSE)
        if(file MATCHES "${qt_files}")
          set(ok TRUE)
        endif()
      elseif(library STREQUAL "windows")
        set(ok FALSE)
        if(file MATCHES "${windows_files}")
          set(ok TRUE)
        endif()
      elseif(NOT library STREQUAL "system" AND NOT library IN_LIST allowed_libraries)
        set(ok FALSE)
      endif()
    else()
      cmake_path(GET target PARENT_PATH target_folder)
      if(NOT target_folder IN_LIST allowed_folders)
        set(ok FALSE)
      elseif(target MATCHES "_p\\.h$")
        listed("${private_friends}" "${file}" "${target}" friend)
        string(FIND "${folder}/" "${target_folder}/" at)
        if(NOT at EQUAL 0 AND NOT file MATCHES "${private_readers}" AND NOT friend)
          set(ok FALSE)
        endif()
      endif()
      # The files of real Windows calls see nothing of ours, and only their own folder sees them.
      listed("${forbidden}" "${file}" "${target}" banned)
      if(banned OR (file MATCHES "${windows_only_files}" AND NOT target MATCHES "${windows_only_files}"
                    AND NOT target MATCHES "^common/")
         OR (target MATCHES "${windows_only_files}" AND NOT folder STREQUAL target_folder))
        set(ok FALSE)
      endif()
    endif()
    if(NOT ok)
      message(NOTICE "${file}: error: includes \"${header}\", which its layer may not use")
      math(EXPR errors "${errors} + 1")
    endif()
  endforeach()
endforeach()

if(errors GREATER 0)
  message(FATAL_ERROR "check_layers: ${errors} error(s) in ${checked} files")
endif()
message(STATUS "check_layers: ${checked} files keep to their layers")
