# The desktop game under a virtual X server with Mesa's software renderer:
# its screens, each run checked to be a real picture of that screen, and whole
# plays from its first screen. Included by tests/CMakeLists.txt.
set(screens_out ${CMAKE_BINARY_DIR}/screens)
set(picture_check $<TARGET_FILE:busgame_picture_check>)
include(${CMAKE_CURRENT_LIST_DIR}/shot_run.cmake)

# One test a run of the table of shots (shots.cmake), named by the run: it
# draws up to a second past its last shot, at Low or, with the sun's shadow
# map, at Medium or High, after a headless recording for a replay or a ghost
# (a whole level, within its time limit).
function(busgame_screens_tests)
  read_shot_table(${CMAKE_CURRENT_LIST_DIR}/shots.cmake)
  foreach(run ${shot_runs})
    list(GET shot_run_${run} 0 first)
    set(last 0)
    foreach(name ${shot_run_${run}})
      if(shot_${name}_at GREATER last)
        set(last ${shot_${name}_at})
      endif()
    endforeach()
    math(EXPR drawn "${last} + 1")
    set(kind DRAWN_SECONDS)
    if(shot_${first}_settings MATCHES "(^|;)quality=(medium|high)(;|$)")
      set(kind SHADOWED_SECONDS)
    endif()
    set(runs 1)
    set(headless 0)
    if(shot_${first}_prepare MATCHES "^(replay|ghost);")
      set(runs 2)
      set(headless 200)
    endif()
    busgame_game_test(NAME frontend.screens.${run} LABEL screens RUNS ${runs} ${kind} ${drawn}
      HEADLESS_SECONDS ${headless}
      COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:busgame> -DCHECK=${picture_check} -DRUN=${run}
              -DOUT=${screens_out} -DPICTURES=${CMAKE_SOURCE_DIR}/docs/images
              -P ${CMAKE_CURRENT_LIST_DIR}/game_screens.cmake)
  endforeach()
endfunction()
busgame_screens_tests()

# The fixture scene drawn once on desktop GL and once on GLES 3.0.
foreach(api gl gles)
  busgame_game_test(NAME frontend.screenshot.${api} LABEL screens RUNS 1 DRAWN_SECONDS 2
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:busgame> -DCHECK=${picture_check}
            -DFIXTURE=${CMAKE_CURRENT_LIST_DIR}/fixture -DAPI=${api}
            -DOUT=${CMAKE_BINARY_DIR}/screenshots -P ${CMAKE_CURRENT_LIST_DIR}/fixture/screenshot.cmake)
endforeach()

# Whole plays by the desktop game from its first screen, the key pilot at the
# keys and mouse, each up to the level-complete panel (at 640x360: a quarter
# of the drawing of a 1280x720 second), and the desktop's autopilot through a
# free-drive level.
foreach(plan "bus:1;150" "bus:11;120" "free:1;40" "autoplay-free:1;15")
  list(GET plan 0 plan_name)
  list(GET plan 1 drawn)
  string(REPLACE ":" "" name ${plan_name})
  if(name MATCHES "^autoplay-")
    string(REPLACE "autoplay-" "" name ${name})
    set(test frontend.autoplay.${name})
  else()
    set(test frontend.key-play.${name})
  endif()
  busgame_game_test(NAME ${test} LABEL screens RUNS 1 DRAWN_SECONDS ${drawn}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:busgame> -DCHECK=${picture_check}
            -DPLAN=${plan_name} -DOUT=${screens_out} -P ${CMAKE_CURRENT_LIST_DIR}/key_play.cmake)
endforeach()

# The whole desktop process from its start to the first presented frame, and
# the frame cap on the idle first menu: both figures printed.
busgame_game_test(NAME frontend.launch-and-frame-cap LABEL screens RUNS 1 DRAWN_SECONDS 3
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" sh ${CMAKE_CURRENT_LIST_DIR}/launch_and_cap.sh
          $<TARGET_FILE:busgame> ${CMAKE_BINARY_DIR}/scenario-data/launch-and-frame-cap)
