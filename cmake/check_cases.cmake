# Shared by the tests of the source checks: run a check over a made-up tree, and judge one row.

# Runs the check script CHECK over `tree` (its build/dev counts as the build tree); the exit
# status and what it wrote to standard error come back in <rc> and <err>.
function(ostrel_run_check tree rc err)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -DBINARY_DIR=${tree}/build/dev -P "${CHECK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE said)
  set(${rc} "${status}" PARENT_SCOPE)
  set(${err} "${said}" PARENT_SCOPE)
endfunction()

# A row expecting "ok" holds when the check passed without an error line; one expecting
# "error" when it failed and reported `message` as a whole line. A row that does not hold is
# reported at `where` (script:line) and counted in the caller's `failures`.
function(ostrel_judge_row where what expected message rc err)
  set(ok TRUE)
  if(expected STREQUAL "ok")
    if(NOT rc EQUAL 0 OR err MATCHES "error:")
      set(ok FALSE)
    endif()
  else()
    string(FIND "${err}" "${message}\n" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      set(ok FALSE)
      set(err "${err}(expected \"${message}\")\n")
    endif()
  endif()
  if(NOT ok)
    message(NOTICE "${where}: ${what}: expected ${expected}, the check said:\n${err}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()
