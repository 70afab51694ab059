# What the screenshot tests share: running the game for one picture and
# checking that picture. Included by fixture/screenshot.cmake and game_screens.cmake.

# Runs `game` with the given arguments under a virtual X server (SDL's offscreen
# driver when xvfb-run is missing) with Mesa's software renderer, and fails
# unless the run succeeds and writes `shot`. The game's output goes to `out_var`.
function(run_game_for_shot game shot timeout out_var)
  set(ENV{SDL_AUDIODRIVER} dummy)
  set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
  # In sanitizer builds: the GL driver and D-Bus keep allocations to the end and
  # unload before the leak report, which then names no module to suppress. Memory
  # errors are still caught; the front end's own leaks are checked by test_frontend.
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
  find_program(XVFB_RUN xvfb-run)
  # A caller whose window is not 1280x720 gives a screen that holds it as shot_screen.
  if(NOT DEFINED shot_screen)
    set(shot_screen 1280x720)
  endif()
  if(XVFB_RUN)
    set(run ${XVFB_RUN} -a -s "-screen 0 ${shot_screen}x24" ${game} ${ARGN})
  else()
    set(ENV{SDL_VIDEODRIVER} offscreen)
    set(run ${game} ${ARGN})
  endif()
  # xvfb-run -a can pick the same free display as a run starting beside it; that
  # run's server then fails to start, and one more try finds another display.
  foreach(attempt 1 2)
    execute_process(COMMAND ${run} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${timeout})
    if(rc EQUAL 0 OR NOT err MATCHES "Xvfb failed to start")
      break()
    endif()
  endforeach()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game run failed (${rc}):\n${err}")
  endif()
  if(NOT EXISTS ${shot})
    message(FATAL_ERROR "no screenshot was written to ${shot}:\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# Fails unless `shot` has at least 64 colours and `pixels` pixels of each colour given.
function(check_picture check shot pixels)
  execute_process(COMMAND ${check} ${shot} --min-colors 64 --min-pixels ${pixels} ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${shot} is not the expected picture")
  endif()
endfunction()
