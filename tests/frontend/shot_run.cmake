# What the screenshot tests share: running the game for its pictures, checking
# them, and reading the table of shots (shots.cmake). Included by screens.cmake,
# game_screens.cmake, key_play.cmake and fixture/screenshot.cmake.

# Runs `game` with the given arguments under a virtual X server (SDL's offscreen
# driver when xvfb-run is missing) with Mesa's software renderer, and fails
# unless the run succeeds and writes every picture of the list `shots`. The
# game's output goes to `out_var`. The run may take the test's whole limit
# (BUSGAME_RUN_TIMEOUT, from busgame_game_test), which ctest enforces anyway.
function(run_game_for_shot game shots out_var)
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
  shot_run_timeout(timeout)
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
  foreach(shot ${shots})
    if(NOT EXISTS ${shot})
      message(FATAL_ERROR "no screenshot was written to ${shot}:\n${err}")
    endif()
  endforeach()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# The limit of one game run: the test's own, or a generous one run by hand.
function(shot_run_timeout out_var)
  if("$ENV{BUSGAME_RUN_TIMEOUT}" MATCHES "^[0-9]+$")
    set(${out_var} $ENV{BUSGAME_RUN_TIMEOUT} PARENT_SCOPE)
  else()
    set(${out_var} 1800 PARENT_SCOPE)
  endif()
endfunction()

# Runs the picture checker on `shot` with the arguments after `shot`; the
# result (TRUE or FALSE) goes to `ok_var`. The checker prints its figures.
function(picture_passes ok_var check shot)
  execute_process(COMMAND ${check} ${shot} ${ARGN} RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    set(${ok_var} TRUE PARENT_SCOPE)
  else()
    set(${ok_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Fails unless `shot` has at least 64 colours and `pixels` pixels of each colour given.
function(check_picture check shot pixels)
  picture_passes(ok ${check} ${shot} --min-colors 64 --min-pixels ${pixels} ${ARGN})
  if(NOT ok)
    message(FATAL_ERROR "${shot} is not the expected picture")
  endif()
endfunction()

# shot(NAME AT SECONDS ...): one row of shots.cmake (its head says what the
# row holds), kept in the caller's scope as shot_<NAME>_<field> (at, run, size,
# args, settings, prefs, prepare, check, like, unlike, kept, expect_output,
# expect_stopped, expect_logged, and the run's key, what makes one run differ
# from another); NAME is added to `shots`.
set(shot_fields at run size args settings prefs prepare check like unlike kept expect_output expect_stopped
                expect_logged key)
function(shot name)
  cmake_parse_arguments(PARSE_ARGV 1 row "LIKE;EXPECT_STOPPED" "AT;RUN;SIZE;UNLIKE;EXPECT_OUTPUT"
                        "ARGS;SETTINGS;PREFS;PREPARE;CHECK;KEPT;EXPECT_LOGGED")
  if(row_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "shot ${name}: \"${row_UNPARSED_ARGUMENTS}\" is not a field of a row")
  endif()
  if(name IN_LIST shots)
    message(FATAL_ERROR "shot ${name}: two rows of that name")
  endif()
  # Whole seconds: the test's limit is worked out from them.
  if(NOT row_AT MATCHES "^[0-9]+$")
    message(FATAL_ERROR "shot ${name}: AT needs a whole number of seconds, not \"${row_AT}\"")
  endif()
  if(NOT row_RUN)
    set(row_RUN ${name})
  endif()
  if(NOT row_SIZE)
    set(row_SIZE 1280x720)
  endif()
  foreach(pair ${row_SETTINGS} ${row_PREFS} ${row_KEPT})
    if(NOT pair MATCHES "^[A-Za-z0-9_.]+=.+$")
      message(FATAL_ERROR "shot ${name}: \"${pair}\" is not key=value")
    endif()
  endforeach()
  foreach(field at run size args settings prefs prepare check like unlike kept expect_output expect_stopped
                expect_logged)
    string(TOUPPER ${field} keyword)
    set(shot_${name}_${field} "${row_${keyword}}" PARENT_SCOPE)
  endforeach()
  string(JOIN "|" key "${row_SIZE}" "${row_ARGS}" "${row_SETTINGS}" "${row_PREFS}" "${row_PREPARE}")
  set(shot_${name}_key "${key}" PARENT_SCOPE)
  set(shots ${shots} ${name} PARENT_SCOPE)
endfunction()

# Reads the table `file` into the caller's scope: every shot's fields as shot()
# keeps them, `shot_runs` (the runs in the table's order) and, for each run,
# shot_run_<RUN> (its shots). Fails on a run whose shots differ in what they
# run, and on two runs that could be one.
function(read_shot_table file)
  set(shots)
  include(${file})
  set(runs)
  foreach(name ${shots})
    set(run ${shot_${name}_run})
    if(NOT run IN_LIST runs)
      foreach(other ${runs})
        if(shot_${name}_key STREQUAL run_${other}_key)
          message(FATAL_ERROR "shot ${name}: the same run as ${other}'s; take it there, with RUN ${other}")
        endif()
      endforeach()
      list(APPEND runs ${run})
      set(run_${run}_key "${shot_${name}_key}")
    elseif(NOT shot_${name}_key STREQUAL run_${run}_key)
      message(FATAL_ERROR "shot ${name}: not the same run as the other shots of run ${run}:\n"
                          "  ${shot_${name}_key}\n  ${run_${run}_key}")
    endif()
    list(APPEND shot_run_${run} ${name})
    foreach(field ${shot_fields})
      set(shot_${name}_${field} "${shot_${name}_${field}}" PARENT_SCOPE)
    endforeach()
  endforeach()
  foreach(run ${runs})
    set(shot_run_${run} ${shot_run_${run}} PARENT_SCOPE)
  endforeach()
  set(shot_runs ${runs} PARENT_SCOPE)
endfunction()
