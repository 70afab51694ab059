# Runs the real game on its own assets up to one moment, takes a screenshot and
# checks it is a real picture showing that screen's UI colours.
# cmake -DGAME=busgame -DCHECK=busgame_picture_check -DSHOT=name -DOUT=dir -P game_screens.cmake
# The pictures in docs/images are these shots, copied from OUT.
#
# Every run steps the game by 1/60 s a frame, so a shot lands on the same game
# moment however slowly the software renderer draws. Each shot: its options,
# the game second of the picture, then checks as "MIN_PIXELS colour...".
# The index of the object named `name` in the JSON array at the path in ARGN.
function(scene_child out json name)
  string(JSON count LENGTH "${json}" ${ARGN})
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON got ERROR_VARIABLE missing GET "${json}" ${ARGN} ${i} name)
    if(got STREQUAL name)
      set(${out} ${i} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no object \"${name}\" in the scene at ${ARGN}")
endfunction()

set(size 1280x720)
if(SHOT STREQUAL "bus-menu")
  # Past the loading screen; the saved consent keeps the privacy panel away, and
  # only an uncovered menu shows this much of its two big buttons' orange.
  set(args)
  set(at 4)
  set(checks "40000 #F29E1A" "2000 #808594 #FFFFFF")
elseif(SHOT STREQUAL "bus-level-in-play")
  # The Music switch is lit green: the music is on.
  set(args --level 1)
  set(at 6)
  set(checks "2000 #F29E1A #29944D #FFFFFF")
elseif(SHOT STREQUAL "station-camera-boarding")
  # The autopilot reaches level 1's first station about 18.6 s in; boarding
  # lasts until about 35.6 s.
  set(args --level 1 --autoplay)
  set(at 24)
  set(checks "2000 #F29E1A #29944D #FFFFFF")
  set(expect_stopped TRUE)
elseif(SHOT STREQUAL "boarding-message")
  # Held at level 1's first station while its passengers walk aboard: the
  # HUD's line says so on its dark blue backing, which nothing else draws.
  set(args --level 1 --autoplay)
  set(at 22)
  set(checks "6000 #123354" "2000 #FFFFFF")
  set(expect_stopped TRUE)
elseif(SHOT STREQUAL "go-cue")
  # The autopilot stops there about 20.3 s in and the bus is let go about
  # 37.3 s: for the next seconds the line is green.
  set(args --level 1 --autoplay)
  set(at 38)
  set(checks "6000 #219945" "2000 #FFFFFF")
elseif(SHOT STREQUAL "level-edge-barrier")
  # Level 11's first junction lies on the off-road grid's west edge: driving up
  # to it, the track runs on to the fence that closes the level there.
  set(args --level 11 --autoplay)
  set(at 9)
  set(checks "2000 #F29E1A #29944D #FFFFFF")
elseif(SHOT STREQUAL "traffic-light-red")
  # A junction whose east-west way has a long green: the traffic car coming up
  # the north-south street stops at the line, beside its light showing red.
  set(args --scene-file ${CMAKE_CURRENT_LIST_DIR}/lights/junction.json)
  set(at 7)
  # The lit red lamp, whose like nothing else in the picture shows, and the
  # car's red paint, near and large at the line.
  set(checks "80 #FF2C1A --tolerance 6" "600 #BB2023 #6F1314 --tolerance 4")
elseif(SHOT STREQUAL "garage")
  set(args --scene Garage)
  set(at 3)
  # The showroom's model: the turntable's lit ring round the vehicle.
  set(checks "2000 #F29E1A #808594" "400 #FFD933" "3000 #BFD0E5 --tolerance 2")
elseif(SHOT STREQUAL "free-drive-level")
  set(args --free-level 1)
  set(at 5)
  set(checks "10000 #F29E1A" "1000 #FFFFFF")
elseif(SHOT STREQUAL "free-drive-gates")
  # Go pressed and the autopilot driving: the first gate 30 m ahead, its banner's
  # lit arrows and white stripes, and the next coin's lit star face on the road.
  set(args --free-level 1 --autoplay --click-at 2 640 440)
  set(at 4)
  set(checks "1000 #FFFFFF" "400 #FCFFEF --tolerance 1" "30 #EFB018 --tolerance 2")
elseif(SHOT STREQUAL "free-drive-finish-arch")
  # Past the last gate, the autopilot driving on to the finish: the chequered
  # arch over the line.
  set(args --free-level 1 --autoplay --click-at 2 640 440)
  set(at 19)
  set(checks "1000 #FFFFFF" "2500 #121212 #C4C7C2 --tolerance 3")
elseif(SHOT STREQUAL "free-drive-ramp")
  # Free drive 1's first stretch: the ramp beside the road on the right, its
  # orange stripes across the deck. The corner map would cover it.
  set(settings_text "{\"minimap\": \"off\"}")
  set(args --free-level 1 --autoplay --click-at 2 640 440)
  set(at 3)
  set(checks "1000 #FFFFFF" "4000 #FFBE1F --tolerance 2")
elseif(SHOT STREQUAL "free-drive-hud")
  # Go pressed first: the gates box reads "Gates 0 / 3", under it the coins of
  # this run in coin yellow, and the Sound switch is lit green, the sound being on.
  set(args --free-level 1 --click-at 2 640 440)
  set(at 5)
  set(checks "6000 #29944D" "120 #FFD933" "1000 #FFFFFF")
elseif(SHOT STREQUAL "level-failed-reason" OR SHOT STREQUAL "level-complete")
  # Free-drive level 1 with its start marker moved into a cliff-edge danger
  # zone, or onto the finish line: the real panel, a few seconds in. Only an
  # opaque panel leaves this much of its dark exact, and only a title with its
  # message this much white.
  file(READ ${CMAKE_CURRENT_LIST_DIR}/../../assets/scenes/First.json scene)
  scene_child(levels "${scene}" "Levels" objects)
  set(level_path objects ${levels} children)
  scene_child(level "${scene}" "Level 1" ${level_path})
  list(APPEND level_path ${level} children)
  if(SHOT STREQUAL "level-failed-reason")
    scene_child(zones "${scene}" "Failure Zones" ${level_path})
    scene_child(zone "${scene}" "Cliff Edge 1" ${level_path} ${zones} children)
    set(place ${level_path} ${zones} children ${zone})
    set(at 5)
  else()
    scene_child(finish "${scene}" "Finish Line" ${level_path})
    set(place ${level_path} ${finish})
    # The finish runs 5 s of game time at a third of the speed.
    set(at 20)
  endif()
  set(checks "820000 #0D121A --tolerance 2" "3500 #FFFFFF" "12000 #F29E1A")
  string(JSON x GET "${scene}" ${place} position 0)
  string(JSON z GET "${scene}" ${place} position 2)
  scene_child(start "${scene}" "Start" ${level_path})
  string(JSON scene SET "${scene}" ${level_path} ${start} position "[${x}, 0.6, ${z}]")
  file(WRITE ${OUT}/${SHOT}.json "${scene}")
  set(args --scene-file ${OUT}/${SHOT}.json)
elseif(SHOT STREQUAL "level-complete-stars")
  # Free-drive level 1 driven to its finish by the autopilot, every gate and
  # coin taken with time in hand: three stars in gold between the panel's
  # message and its buttons, the reasons under them.
  set(args --free-level 1 --autoplay)
  set(at 45)
  set(checks "500000 #0D121A --tolerance 2" "3000 #FFD11F --tolerance 2" "3500 #FFFFFF" "12000 #F29E1A")
  set(expect_output "busgame: rating 3 stars")
elseif(SHOT STREQUAL "level-buttons-stars")
  # Through the bus menu to the city routes, the first three levels completed
  # with three, two and one stars: each button shows its best in gold.
  set(prefs ", \"UnLockedLevelsCity\": 4, \"rating.bus.1\": 3, \"rating.bus.2\": 2, \"rating.bus.3\": 1")
  set(args --click-at 4 640 270 --click-at 5 1070 630 --click-at 6 340 340)
  set(at 7)
  set(checks "1200 #FFD11F --tolerance 2" "20000 #F29E1A")
elseif(SHOT STREQUAL "garage-selected" OR SHOT STREQUAL "garage-owned")
  # Both vehicles bought, the first chosen for the free drive: it is marked
  # Selected in green, the next one (after >) Owned in blue.
  set(prefs ", \"Car_1\": 1, \"Car_2\": 1, \"TotalCoins\": 4200")
  if(SHOT STREQUAL "garage-selected")
    set(args --scene Garage)
    set(at 3)
    set(checks "12000 #29944D" "2000 #F29E1A #808594")
  else()
    set(args --scene Garage --click-at 2 1190 360)
    set(at 4)
    set(checks "12000 #335C99" "2000 #F29E1A #808594")
  endif()
elseif(SHOT STREQUAL "ad-banners" OR SHOT STREQUAL "interstitial")
  # A paused screen whose ad hooks come on one after another, 2 s apart, from
  # 2 s on: the service has started before the first asks, the banners are
  # loaded for the second, and the interstitial asked for at 4 s is loaded for
  # the last, at 8 s.
  # The game has no ad network: only the placeholders show where the ads go.
  set(args --scene-file ${CMAKE_CURRENT_LIST_DIR}/ads/ads.json --show-ad-placeholders)
  if(SHOT STREQUAL "ad-banners")
    # The small banner at the bottom and the medium one top right: their
    # panels' light grey and the medium banner's picture blue.
    set(at 7)
    set(checks "40000 #ECEAE6" "5000 #6F8FB8")
  else()
    # Only the whole window under the interstitial shows this much of its dark
    # surround and its card's grey, and only its close control this much white.
    set(at 9)
    set(checks "350000 #22252B" "150000 #ECEAE6" "6000 #FFFFFF" "20000 #6F8FB8")
  endif()
elseif(SHOT STREQUAL "no-ad-placeholders")
  # The same screen at the interstitial's moment without the option: nothing
  # covers it, so its Resume and Home buttons show their orange whole.
  set(args --scene-file ${CMAKE_CURRENT_LIST_DIR}/ads/ads.json)
  set(at 9)
  set(checks "28000 #F29E1A" "600 #FFFFFF")
  # Yet the screen's hooks still asked for every kind, as dev.log shows.
  set(expect_logged "interstitial requested: no ad network" "small banner at bottom requested: no ad network"
                    "medium banner at top right requested: no ad network")
elseif(SHOT STREQUAL "pause-by-escape")
  # Esc pressed as a player would, through SDL's queue, 4 s into bus level 1:
  # only the pause panel shows this much of the orange of its Resume button and
  # the grey of Restart and Home (in play: the pause button and Music only).
  set(args --level 1 --key-at 4 Escape)
  set(at 6)
  set(checks "15000 #F29E1A" "25000 #808594" "1000 #FFFFFF")
elseif(SHOT STREQUAL "bus-offroad-chase")
  # The first off-road level from the chase view.
  set(args --level 11)
  set(at 6)
  # The HUD, and the bus's model from behind: its unlit brake lamps' dark red;
  # beside the track the trees' leaves, lit and shaded facets.
  set(checks "2000 #F29E1A #29944D #FFFFFF" "60 #6F0808" "150 #2E622E #1B331B --tolerance 2")
  set(camera_view "chase")
elseif(SHOT STREQUAL "bus-city-chase")
  # Level 1 from the chase view: the HUD, the façades' window glass (only the
  # buildings' pictures give this much of it) and the street trees' crowns.
  set(args --level 1)
  set(at 6)
  set(checks "2000 #F29E1A #29944D #FFFFFF" "20000 #2A3242 --tolerance 6" "6000 #0D2114 --tolerance 6")
  set(camera_view "chase")
  # The pictures are drawn from Medium up; Low shows the walls' plain colours.
  set(quality medium)
elseif(SHOT STREQUAL "station-shelter")
  # Level 1's first station from its camera while the passengers board: the
  # shelter's frame in its blue and its bench in its wood, as Low draws them.
  set(args --level 1 --autoplay)
  set(at 24)
  set(checks "2000 #F29E1A #29944D #FFFFFF" "1200 #89603A --tolerance 6" "20000 #253652 --tolerance 6")
  set(expect_stopped TRUE)
elseif(SHOT STREQUAL "doors-open")
  # Stopped at level 1's first station (about 20.3 s) with the doors open and
  # the first passengers on their way in, seen from the station camera.
  set(args --level 1 --autoplay)
  set(at 23)
  # The HUD, and the bus's destination signs alight in their amber.
  set(checks "2000 #F29E1A #29944D #FFFFFF" "400 #FFDC0D")
  set(expect_stopped TRUE)
elseif(SHOT STREQUAL "passenger-boarding")
  # A moment before: the doors open and both of level 1's first passengers
  # walking from the kerb to the front door, in stride.
  set(args --level 1 --autoplay)
  set(at 21)
  set(checks "2000 #F29E1A #29944D #FFFFFF" "400 #FFDC0D")
  set(expect_stopped TRUE)
elseif(SHOT MATCHES "^quality-(low|medium|high)$")
  # One frame of level 1 at each quality level the settings file can name: the
  # bus turning into the first street, beside tall buildings in the sun.
  set(quality ${CMAKE_MATCH_1})
  set(args --level 1 --autoplay)
  set(at 12)
  set(checks "2000 #F29E1A #29944D #FFFFFF")
  if(NOT quality STREQUAL "low")
    # The sun's shadows of the buildings and the bus darken the road: the blob
    # shadows of Low alone come to about a third of this.
    list(APPEND checks "30000 #131824")
  endif()
elseif(SHOT MATCHES "^camera-(bus|free)-(follow|chase|driver|free-look)$")
  # Each driving view, chosen as a player's last choice is: in the settings
  # file. The free look is dragged a third of a turn round first (the other
  # views ignore the drag).
  if(CMAKE_MATCH_1 STREQUAL "bus")
    set(args --level 1 --look-at 3 400 0)
    set(at 6)
    set(checks "2000 #F29E1A #29944D #FFFFFF")
    if(CMAKE_MATCH_2 STREQUAL "driver")
      # From the seat the cab's black fills the lower half: dashboard, wheel and pillars.
      list(APPEND checks "50000 #07080B")
    endif()
  else()
    # Go pressed first, so the picture is of driving, not of the wait for Go.
    set(args --free-level 1 --click-at 2 640 440 --look-at 3 400 0)
    set(at 5)
    set(checks "5000 #F29E1A" "1000 #FFFFFF")
  endif()
  string(REPLACE "-" " " camera_view ${CMAKE_MATCH_2})
elseif(SHOT STREQUAL "dashboard-driver")
  # From the seat, driving on the autopilot: the dashboard with the speed, D,
  # the left indicator's tell-tale lit in its blink (Q 0.2 s before) and the
  # head lamps' (L).
  set(args --level 1 --autoplay --key-at 5.8 Q --key-at 5.8 L)
  set(at 6)
  set(camera_view driver)
  set(checks "2000 #F29E1A #29944D #FFFFFF" "20000 #0A0D12" "150 #40F259" "300 #3373FF" "100 #66E680")
elseif(SHOT STREQUAL "bus-indicator-lit")
  # Behind the bus as it waits to go, E 0.2 s before: its right indicators
  # lit in their blink, and the small speed and gear box under the road.
  set(args --level 1 --key-at 5.8 E)
  set(at 6)
  set(checks "2000 #F29E1A #29944D #FFFFFF" "3000 #0A0D12" "80 #FF9400")
elseif(SHOT STREQUAL "replay-chase")
  # Level 1's autopilot run kept by the headless runner, played again on the
  # desktop; C at 2 s moves the watcher to the chase view. The replay's blue
  # bar shows along the bottom.
  set(replay_level 1)
  set(args --key-at 2 C)
  set(at 8)
  set(checks "20000 #3380E6" "2000 #FFFFFF")
elseif(SHOT STREQUAL "free-drive-ghost")
  # Level 1's autopilot run kept by the headless runner as the level's best;
  # the start panel closed at 1 s, the player sits there while the ghost
  # drives off ahead.
  set(ghost_level 1)
  set(args --free-level 1 --click-at 1 640 440)
  set(at 2)
  # The ghost's red body over the road behind it, a shade nothing solid shows.
  set(checks "1000 #FFFFFF" "400 #AD6053 #63372A --tolerance 3")
elseif(SHOT STREQUAL "touch-wheel" OR SHOT STREQUAL "portrait-touch-wheel")
  # The steering wheel chosen in the settings file, on a phone-shaped window:
  # the mouse takes it by the top of its rim at 3 s and drags it a quarter
  # turn clockwise, holding it there. Only the held wheel's mark shows this
  # much of its orange; the handbrake sits by the pedals.
  set(settings_text "{\"touchSteering\": \"wheel\"}")
  if(SHOT STREQUAL "touch-wheel")
    set(size 1560x720)
    set(args --level 1 --hold-at 3 190 455 290 555)
  else()
    set(size 720x1280)
    set(args --level 1 --hold-at 3 258 1073 333 1148)
  endif()
  set(at 5)
  set(checks "2000 #F29E1A #29944D #FFFFFF" "150 #FF9919")
  set(expect_settings "\"touchSteering\": *\"wheel\"")
elseif(SHOT STREQUAL "settings-driving")
  # The settings screen (F10) over level 1 with the wheel chosen, the speed
  # unit switched to mph by a click on its row at 4 s: the panel's dark blue
  # and its buttons' yellow, and the file keeps the unit.
  set(settings_text "{\"touchSteering\": \"wheel\"}")
  set(args --level 1 --key-at 3 F10 --click-at 4 950 476)
  set(at 5)
  set(checks "150000 #292E3D" "20000 #F2BF33" "3000 #FFFFFF")
  set(expect_settings "\"speedUnit\": *\"mph\"" "\"touchSteering\": *\"wheel\"")
elseif(SHOT MATCHES "^map-")
  # The corner map while the autopilot drives: the route still to drive in its
  # light blue band, the vehicle's yellow arrow; the chevrons on the road ahead.
  set(checks "150 #4DE6FF" "40 #FFEB33")
  if(SHOT STREQUAL "map-city")
    set(args --level 1 --autoplay)
    set(at 12)
  elseif(SHOT STREQUAL "map-heading-up")
    set(args --level 1 --autoplay)
    set(at 12)
    set(settings_text "{\"minimap\": \"heading up\"}")
  elseif(SHOT STREQUAL "map-offroad")
    set(args --level 11 --autoplay)
    set(at 9)
  elseif(SHOT STREQUAL "map-free-drive")
    # The first gate still 30 m ahead: the chevrons lead up to it.
    set(args --free-level 1 --autoplay --click-at 2 640 440)
    set(at 4)
  else()
    message(FATAL_ERROR "no shot named \"${SHOT}\"")
  endif()
elseif(SHOT MATCHES "^portrait-")
  # A phone held upright: the screens laid out for portrait, not a landscape
  # strip. The checks are those of the same screens in landscape, so that
  # nothing of their buttons is lost off the edges.
  set(size 720x1280)
  if(SHOT STREQUAL "portrait-menu")
    set(args)
    set(at 4)
    set(checks "40000 #F29E1A" "2000 #808594 #FFFFFF")
  elseif(SHOT STREQUAL "portrait-bus-level")
    # The touch controls show on a phone-shaped window, and the mouse works
    # them: a click on View (over the pedals in portrait) at 3 s moves on to
    # the chase view, which the settings then keep.
    set(args --level 1 --click-at 3 640 995)
    set(expect_view chase)
    set(at 6)
    # The Music switch is lit while the music plays.
    set(checks "2000 #F29E1A #29944D #FFFFFF")
  elseif(SHOT STREQUAL "portrait-level-list-stars")
    # The free-drive level list upright, three levels rated: the stars stay
    # on their buttons in the portrait layout.
    set(prefs ", \"unlockstatus\": 4, \"rating.free.1\": 3, \"rating.free.2\": 1, \"rating.free.3\": 2")
    set(args --scene LevelList)
    set(at 3)
    set(checks "800 #FFD11F --tolerance 2" "20000 #F29E1A")
  elseif(SHOT STREQUAL "portrait-pause")
    set(args --level 1 --key-at 4 Escape)
    set(at 6)
    set(checks "15000 #F29E1A" "25000 #808594" "1000 #FFFFFF")
  else()
    message(FATAL_ERROR "no shot named \"${SHOT}\"")
  endif()
else()
  message(FATAL_ERROR "no shot named \"${SHOT}\"")
endif()

set(shot ${OUT}/${SHOT}.png)
set(data ${OUT}/data/${SHOT})
file(REMOVE ${shot})
file(REMOVE_RECURSE ${data})
# A player who accepted the privacy policy on an earlier launch.
file(WRITE ${data}/busgame/prefs.json "{\"PrivacyPolicy\": 1${prefs}}\n")
set(settings "")
if(camera_view)
  list(APPEND settings "\"cameraView\": \"${camera_view}\"")
endif()
if(quality)
  list(APPEND settings "\"quality\": \"${quality}\"")
endif()
if(settings)
  list(JOIN settings ", " settings)
  file(WRITE ${data}/busgame/settings.json "{${settings}}\n")
endif()
if(replay_level)
  # Its own data folder: the recording run saves progress the shot must not start from.
  file(REMOVE_RECURSE ${data}-record)
  set(ENV{XDG_DATA_HOME} ${data}-record)
  execute_process(COMMAND ${GAME} --headless --autoplay --level ${replay_level} --record ${data}/run.replay
                  RESULT_VARIABLE recorded OUTPUT_VARIABLE record_out ERROR_VARIABLE record_err)
  if(NOT recorded EQUAL 0)
    message(FATAL_ERROR "the run to replay was not recorded:\n${record_out}${record_err}")
  endif()
  list(APPEND args --replay ${data}/run.replay)
endif()
if(ghost_level)
  # Recorded apart, as for a replay: only the best run's file is carried over.
  file(REMOVE_RECURSE ${data}-record)
  set(ENV{XDG_DATA_HOME} ${data}-record)
  execute_process(COMMAND ${GAME} --headless --autoplay --free-level ${ghost_level} --keep-runs
                  RESULT_VARIABLE recorded OUTPUT_VARIABLE record_out ERROR_VARIABLE record_err)
  set(best ${data}-record/busgame/replays/free-${ghost_level}.ghost)
  if(NOT recorded EQUAL 0 OR NOT EXISTS ${best})
    message(FATAL_ERROR "the best run was not kept:\n${record_out}${record_err}")
  endif()
  file(COPY ${best} DESTINATION ${data}/busgame/replays)
endif()
if(settings_text)
  file(WRITE ${data}/busgame/settings.json "${settings_text}\n")
endif()
math(EXPR quit "${at} + 1")
list(APPEND args --fixed-step --size ${size} --screenshot-at ${at} ${shot} --quit-after ${quit})

set(ENV{XDG_DATA_HOME} ${data})
# The virtual screen holds the window whole, whichever way up.
string(REPLACE "x" ";" sides ${size})
list(GET sides 0 side_a)
list(GET sides 1 side_b)
if(side_a GREATER side_b)
  set(shot_screen ${side_a}x${side_a})
else()
  set(shot_screen ${side_b}x${side_b})
endif()
if(size STREQUAL "1280x720")
  set(shot_screen 1280x720)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/shot_run.cmake)
run_game_for_shot(${GAME} ${shot} 280 out ${args})
message("${out}")
if(expect_output AND NOT out MATCHES "${expect_output}")
  message(FATAL_ERROR "the game never printed \"${expect_output}\":\n${out}")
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
foreach(line ${expect_logged})
  file(READ ${data}/busgame/dev.log logged)
  string(FIND "${logged}" "ads: ${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "dev.log has no line \"ads: ${line}\":\n${logged}")
  endif()
endforeach()
if(camera_view)
  file(READ ${data}/busgame/settings.json kept)
  if(NOT kept MATCHES "\"cameraView\": *\"${camera_view}\"")
    message(FATAL_ERROR "the game did not keep the \"${camera_view}\" view:\n${kept}")
  endif()
  if(NOT camera_view STREQUAL "follow")
    # The same moment in the follow view, the default: a view that was not
    # taken up would give the same picture.
    set(follow ${OUT}/${SHOT}-as-follow.png)
    file(REMOVE ${follow})
    file(REMOVE_RECURSE ${data}-as-follow)
    file(WRITE ${data}-as-follow/busgame/prefs.json "{\"PrivacyPolicy\": 1}\n")
    set(ENV{XDG_DATA_HOME} ${data}-as-follow)
    list(TRANSFORM args REPLACE "^${shot}$" "${follow}")
    run_game_for_shot(${GAME} ${follow} 280 follow_out ${args})
    file(SHA256 ${shot} shot_hash)
    file(SHA256 ${follow} follow_hash)
    if(shot_hash STREQUAL follow_hash)
      message(FATAL_ERROR "the ${camera_view} view shows the same picture as the follow view")
    endif()
    file(REMOVE ${follow})
  endif()
endif()
if(quality)
  file(READ ${data}/busgame/settings.json kept)
  if(NOT kept MATCHES "\"quality\": *\"${quality}\"")
    message(FATAL_ERROR "the game did not keep the \"${quality}\" quality level:\n${kept}")
  endif()
endif()
if(expect_view)
  file(READ ${data}/busgame/settings.json kept)
  if(NOT kept MATCHES "\"cameraView\": *\"${expect_view}\"")
    message(FATAL_ERROR "the click did not reach the touch control: the view kept is not \"${expect_view}\":\n${kept}")
  endif()
endif()
foreach(expected ${expect_settings})
  file(READ ${data}/busgame/settings.json kept)
  if(NOT kept MATCHES "${expected}")
    message(FATAL_ERROR "the settings kept do not match ${expected}:\n${kept}")
  endif()
endforeach()
foreach(check ${checks})
  separate_arguments(check)
  list(POP_FRONT check pixels)
  check_picture(${CHECK} ${shot} ${pixels} ${check})
endforeach()
