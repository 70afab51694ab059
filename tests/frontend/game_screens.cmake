# Runs the real game on its own assets up to one moment, takes a screenshot and
# checks it is a real picture showing that screen's UI colours.
# cmake -DGAME=busgame -DCHECK=busgame_picture_check -DSHOT=name -DOUT=dir -P game_screens.cmake
# The pictures in docs/images are these shots, copied from OUT.
#
# Every run steps the game by 1/60 s a frame, so a shot lands on the same game
# moment however slowly the software renderer draws. Each shot: its options,
# the game second of the picture, then checks as "MIN_PIXELS colour...".
if(SHOT STREQUAL "bus-menu")
  # Past the loading screen; the saved consent keeps the privacy panel away, and
  # only an uncovered menu shows this much of its two big buttons' orange.
  set(args)
  set(at 4)
  set(checks "40000 #F29E1A" "2000 #808594 #FFFFFF")
elseif(SHOT STREQUAL "bus-level-in-play")
  set(args --level 1)
  set(at 6)
  set(checks "2000 #F29E1A #808594 #FFFFFF")
elseif(SHOT STREQUAL "station-camera-boarding")
  # The autopilot reaches level 1's first station about 18.6 s in; boarding
  # lasts until about 35.6 s.
  set(args --level 1 --autoplay)
  set(at 24)
  set(checks "2000 #F29E1A #808594 #FFFFFF")
  set(expect_stopped TRUE)
elseif(SHOT STREQUAL "garage")
  set(args --scene Garage)
  set(at 3)
  set(checks "2000 #F29E1A #808594" "400 #FFD933")
elseif(SHOT STREQUAL "free-drive-level")
  set(args --free-level 1)
  set(at 5)
  set(checks "10000 #F29E1A" "1000 #FFFFFF")
else()
  message(FATAL_ERROR "no shot named \"${SHOT}\"")
endif()

set(shot ${OUT}/${SHOT}.png)
set(data ${OUT}/data/${SHOT})
file(REMOVE ${shot})
file(REMOVE_RECURSE ${data})
# A player who accepted the privacy policy on an earlier launch.
file(WRITE ${data}/busgame/prefs.json "{\"PrivacyPolicy\": 1}\n")
math(EXPR quit "${at} + 1")
list(APPEND args --fixed-step --size 1280x720 --screenshot-at ${at} ${shot} --quit-after ${quit})

set(ENV{XDG_DATA_HOME} ${data})
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
# As in the fixture's screenshot test: the GL driver's leaks name no module to suppress.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  set(run ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} ${args})
else()
  set(ENV{SDL_VIDEODRIVER} offscreen)
  set(run ${GAME} ${args})
endif()
# xvfb-run -a can pick the same free display as a run starting beside it; that
# run's server then fails to start, and one more try finds another display.
foreach(attempt 1 2)
  execute_process(COMMAND ${run} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 280)
  if(rc EQUAL 0 OR NOT err MATCHES "Xvfb failed to start")
    break()
  endif()
endforeach()
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game run failed (${rc}):\n${err}")
endif()
if(NOT EXISTS ${shot})
  message(FATAL_ERROR "no screenshot was written to ${shot}:\n${err}")
endif()
if(expect_stopped)
  # The bus must be standing at the station when the picture is taken: the
  # station camera shows only then.
  if(NOT out MATCHES "([0-9.]+) s: stopped at a station")
    message(FATAL_ERROR "the autopilot never stopped at a station before ${at} s")
  endif()
  if(CMAKE_MATCH_1 GREATER_EQUAL at OR out MATCHES "drives on")
    message(FATAL_ERROR "the bus was not standing at a station at ${at} s:\n${out}")
  endif()
endif()
foreach(check ${checks})
  separate_arguments(check)
  list(POP_FRONT check pixels)
  execute_process(COMMAND ${CHECK} ${shot} --min-colors 64 --min-pixels ${pixels} ${check} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${shot} is not the expected picture")
  endif()
endforeach()
