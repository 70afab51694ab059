# A whole play of one level by the real game under a virtual X server, from its
# first screen on a first start, with the key pilot at the keyboard and mouse:
# it clicks through the privacy consent and the menus and drives with the bound
# keys. Passes only when the run ends completed and the level-complete panel
# is in the picture taken as the game quits.
# cmake -DGAME=busgame -DCHECK=busgame_picture_check -DPLAN=bus:1 -DOUT=dir -P key_play.cmake
#
# 640x360 keeps the software renderer's share small; the canvas scales, and
# the pilot's clicks go where the buttons are drawn at that size.
if(PLAN MATCHES "^autoplay-free:([0-9]+)$")
  # The desktop's own autopilot, started straight into the level: it drives
  # the vehicle's controls directly, so only the end is checked.
  set(level ${CMAKE_MATCH_1})
  set(shot ${OUT}/autoplay-free-${level}.png)
  set(data ${OUT}/data/autoplay-free-${level})
  file(REMOVE ${shot})
  file(REMOVE_RECURSE ${data})
  file(WRITE ${data}/busgame/prefs.json "{\"PrivacyPolicy\": 1}\n")
  set(ENV{XDG_DATA_HOME} ${data})
  include(${CMAKE_CURRENT_LIST_DIR}/shot_run.cmake)
  # The run ends about 26 s in; the panel is up from then on.
  run_game_for_shot(${GAME} ${shot} out --autoplay --free-level ${level} --fixed-step --size 640x360
                    --screenshot-at 40 ${shot} --quit-after 41)
  message("${out}")
  if(NOT out MATCHES "s: free-drive level ${level} completed\n")
    message(FATAL_ERROR "the autopilot did not complete free-drive level ${level}")
  endif()
  check_picture(${CHECK} ${shot} 4000 "#F29E1A")
  check_picture(${CHECK} ${shot} 6000 "#808594")
  return()
endif()

if(PLAN MATCHES "^bus:([0-9]+)$")
  set(level ${CMAKE_MATCH_1})
  set(ended "level ${level} completed")
  if(level GREATER 10)
    set(way "Mode Selection/Off-road" "Off-road Routes/Level ${level}")
  else()
    set(way "Mode Selection/City" "City Routes/Level ${level}")
  endif()
  set(way "Privacy Consent/Accept" "Main Menu/Bus Route" "Bus Select/Select" ${way})
  # The panel's orange Next and grey Replay and Home; in play only the small
  # pause and Music buttons show these colours (about 1500 and 2200 pixels).
  set(checks "3500 #F29E1A" "7000 #808594" "900 #FFFFFF")
elseif(PLAN MATCHES "^free:([0-9]+)$")
  set(level ${CMAKE_MATCH_1})
  set(ended "free-drive level ${level} completed")
  set(way "Privacy Consent/Accept" "Main Menu/Free Drive" "Free Drive Menu/Play" "Mode/Garage"
          "Garage UI/Buy" "Garage UI/Select" "Level List/Level ${level}")
  # Its orange Next Level and grey Home and Levels on the opaque panel; in play
  # the HUD's own buttons show about 1500 and 5900 pixels of these.
  set(checks "4000 #F29E1A" "6500 #808594" "1000 #FFFFFF")
else()
  message(FATAL_ERROR "no plan \"${PLAN}\"")
endif()

string(REPLACE ":" "-" name ${PLAN})
set(shot ${OUT}/key-play-${name}.png)
set(data ${OUT}/data/key-play-${name})
file(REMOVE ${shot})
# A first start: nothing saved, so the privacy consent comes first.
file(REMOVE_RECURSE ${data})
file(MAKE_DIRECTORY ${data})
set(ENV{XDG_DATA_HOME} ${data})
include(${CMAKE_CURRENT_LIST_DIR}/shot_run.cmake)
# --quit-after bounds a run that never ends; the pilot quits a second after the
# panel shows, and fails the run (status 1) if it never does.
run_game_for_shot(${GAME} ${shot} out --keypilot ${PLAN} --fixed-step --size 640x360 --end-screenshot
                  ${shot} --quit-after 400)
message("${out}")
if(NOT out MATCHES "s: ${ended}\n")
  message(FATAL_ERROR "the run did not end \"${ended}\"")
endif()
if(NOT out MATCHES "s: the level-complete panel shows")
  message(FATAL_ERROR "the level-complete panel never showed")
endif()
# Every screen on the way was passed by a click, in order.
string(REGEX MATCHALL "key pilot clicks \"[^\"]*\"" clicks "${out}")
foreach(button ${way})
  set(found FALSE)
  while(clicks AND NOT found)
    list(POP_FRONT clicks click)
    if(click MATCHES "[\"/]${button}\"$")
      set(found TRUE)
    endif()
  endwhile()
  if(NOT found)
    message(FATAL_ERROR "the key pilot did not click \"${button}\" (after the clicks before it)")
  endif()
endforeach()
# The bus or vehicle went there by keys: the pilot's driving keys went down
# hundreds of times (steering is held and let go by the step).
if(NOT out MATCHES "key pilot: ([0-9]+) driving key presses" OR CMAKE_MATCH_1 LESS 100)
  message(FATAL_ERROR "the key pilot pressed too few driving keys")
endif()
foreach(check ${checks})
  separate_arguments(check)
  list(POP_FRONT check pixels)
  check_picture(${CHECK} ${shot} ${pixels} ${check})
endforeach()
