# The desktop game under a virtual X server with Mesa's software renderer:
# its screens, each run checked to be a real picture of that screen, and whole
# plays from its first screen. Included by tests/CMakeLists.txt.
set(screens_out ${CMAKE_BINARY_DIR}/screens)
set(picture_check $<TARGET_FILE:busgame_picture_check>)

foreach(shot bus-menu bus-level-in-play station-camera-boarding boarding-message go-cue level-edge-barrier garage
             free-drive-level free-drive-gates ad-banners
             interstitial no-ad-placeholders pause-by-escape
             camera-bus-follow camera-bus-chase camera-bus-driver camera-bus-free-look
             camera-free-follow camera-free-chase camera-free-driver camera-free-free-look
             free-drive-hud level-failed-reason level-complete garage-selected garage-owned
             portrait-menu portrait-bus-level portrait-pause level-complete-stars level-buttons-stars
             portrait-level-list-stars
             bus-offroad-chase doors-open dashboard-driver bus-indicator-lit bus-city-chase station-shelter
             passenger-boarding quality-low quality-medium quality-high free-drive-finish-arch free-drive-ramp
             replay-chase touch-wheel portrait-touch-wheel settings-driving
             map-city map-heading-up map-offroad map-free-drive traffic-light-red free-drive-ghost)
  busgame_game_test(NAME frontend.screens.${shot} LABEL screens RUNS 3 DRAWN_SECONDS 90
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:busgame> -DCHECK=${picture_check}
            -DSHOT=${shot} -DOUT=${screens_out} -P ${CMAKE_CURRENT_LIST_DIR}/game_screens.cmake)
endforeach()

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
