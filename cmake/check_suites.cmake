# Checks that no two test executables define the same GoogleTest suite, so that the CTest names
# gtest_discover_tests makes from them never collide.
#   cmake "-DEXECUTABLES=<exe>;<exe>..." -P check_suites.cmake
# Reports each shared suite as "<suite>: error: defined in <exe> and <exe>".
cmake_minimum_required(VERSION 3.25)

set(errors 0)
set(seen_suites)
foreach(exe IN LISTS EXECUTABLES)
  get_filename_component(name "${exe}" NAME)
  execute_process(COMMAND "${exe}" --gtest_list_tests
    RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(NOTICE "${name}: error: --gtest_list_tests failed (${rc}):\n${err}")
    math(EXPR errors "${errors} + 1")
    continue()
  endif()
  # Suites stand at the start of a line and end in "."; their tests are indented under them.
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." suites "${listing}")
  foreach(suite IN LISTS suites)
    string(STRIP "${suite}" suite)
    string(REGEX REPLACE "\\.$" "" suite "${suite}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    if(DEFINED owner_${key} AND NOT owner_${key} STREQUAL name)
      message(NOTICE "${suite}: error: defined in ${owner_${key}} and ${name}")
      math(EXPR errors "${errors} + 1")
    else()
      set(owner_${key} "${name}")
    endif()
  endforeach()
endforeach()

list(LENGTH EXECUTABLES count)
if(errors GREATER 0)
  message(FATAL_ERROR "check_suites: ${errors} error(s) in ${count} executables")
endif()
message(STATUS "check_suites: ${count} executables, every suite in one of them")
