# Runs the start probe with each kind of display and checks what a person at a terminal sees:
# without one, a single line on standard error and status 1 (Qt alone aborts with 134); with
# one, status 0 and Qt's own warnings from the start as they came (the empty XDG_RUNTIME_DIR
# makes one on Qt 6.4; Qt 6.8 says nothing).
#   cmake -DPROBE=path/to/qt_start_probe -P start_without_display_test.cmake

# check(NAME STATUS STDERR_REGEX ENV...): ENV as `cmake -E env` takes it. The locale is a UTF-8
# one, as in a desktop session: in the "C" locale Qt 6.8 first warns that it is not.
function(check name want_status want_err)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${ARGN} XDG_RUNTIME_DIR= ${PROBE}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines lines)
  if(NOT status STREQUAL want_status)
    message(SEND_ERROR "${name}: status ${status}, expected ${want_status}; stderr:\n${err}")
  elseif(NOT err MATCHES "${want_err}")
    message(SEND_ERROR "${name}: stderr does not match '${want_err}':\n${err}")
  elseif(lines GREATER 1)
    message(SEND_ERROR "${name}: ${lines} lines on stderr, expected at most one:\n${err}")
  elseif(NOT out STREQUAL "")
    message(SEND_ERROR "${name}: wrote to standard output:\n${out}")
  else()
    message(STATUS "${name}: status ${status} as expected")
  endif()
endfunction()

check("no DISPLAY" 1
  "^qt_start_probe: no display to show the window on \\(DISPLAY is not set\\); .*xvfb-run\n$"
  --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb)
check("a display no server answers" 1
  "^qt_start_probe: no display to show the window on \\(display :4711 cannot be opened\\); "
  --unset=WAYLAND_DISPLAY DISPLAY=:4711 QT_QPA_PLATFORM=xcb)
check("the offscreen platform" 0 "^(QStandardPaths: XDG_RUNTIME_DIR not set[^\n]*\n)?$" QT_QPA_PLATFORM=offscreen)
