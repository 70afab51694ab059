# The screenshots of the real game, one row a shot; game_screens.cmake takes
# them and screens.cmake makes a test of each run. A row:
#
#   shot(NAME AT SECONDS [RUN GROUP]               the game second of the picture; OUT/NAME.png
#        [ARGS option...] [SIZE WxH]               the run: the game's options, its window (1280x720)
#        [SETTINGS key=value...] [PREFS key=value...]   settings.json (string values), prefs.json (JSON values)
#        [PREPARE name argument...]                made before the run (game_screens.cmake has them)
#        [CHECK "MIN_PIXELS #RRGGBB... [--tolerance N]"...]   colours the picture must show
#        [LIKE] [UNLIKE SHOT]                      the same picture as docs/images/NAME.png, or not
#                                                  the same as docs/images/SHOT.png
#        [KEPT key=value...]                       settings.json after the run (SETTINGS are kept too)
#        [EXPECT_OUTPUT regex] [EXPECT_STOPPED] [EXPECT_LOGGED "ads: line"...])
#
# Shots of the same run (same ARGS, SIZE, SETTINGS, PREFS and PREPARE) are taken
# in one run, named by their RUN; a shot alone in its run is its own run.

# Past the loading screen; the saved consent keeps the privacy panel away, and
# only an uncovered menu shows this much of its two big buttons' orange.
shot(bus-menu AT 4 CHECK "40000 #F29E1A" "2000 #808594 #FFFFFF")
# The Music switch is lit green: the music is on.
shot(bus-level-in-play AT 6 ARGS --level 1 CHECK "2000 #F29E1A #29944D #FFFFFF")

# Level 1 on the autopilot. It stops at the first station about 19.6 s in, and
# the bus is let go about 36.6 s, once the passengers are aboard (the game
# prints both, and EXPECT_STOPPED reads them).
# The corner map while it drives: the route still to drive in its light blue
# band, the bus's yellow arrow; the chevrons on the road ahead.
shot(map-city RUN bus-1-autopilot AT 12 ARGS --level 1 --autoplay CHECK "150 #4DE6FF" "40 #FFEB33")
# The doors open and both first passengers walking from the kerb to the front
# door, in stride.
shot(passenger-boarding RUN bus-1-autopilot AT 21 ARGS --level 1 --autoplay EXPECT_STOPPED
     CHECK "2000 #F29E1A #29944D #FFFFFF" "400 #FFDC0D")
# Held at the station while the passengers walk aboard: the HUD's line says so
# on its dark blue backing, which nothing else draws.
shot(boarding-message RUN bus-1-autopilot AT 22 ARGS --level 1 --autoplay EXPECT_STOPPED
     CHECK "6000 #123354" "2000 #FFFFFF")
# The first passengers on their way in, seen from the station camera: the HUD,
# and the bus's destination signs alight in their amber.
shot(doors-open RUN bus-1-autopilot AT 23 ARGS --level 1 --autoplay EXPECT_STOPPED
     CHECK "2000 #F29E1A #29944D #FFFFFF" "400 #FFDC0D")
shot(station-camera-boarding RUN bus-1-autopilot AT 24 ARGS --level 1 --autoplay EXPECT_STOPPED
     CHECK "2000 #F29E1A #29944D #FFFFFF")
# The station camera again: the shelter's frame in its blue and its bench in
# its wood, as Low draws them.
shot(station-shelter RUN bus-1-autopilot AT 24 ARGS --level 1 --autoplay EXPECT_STOPPED
     CHECK "2000 #F29E1A #29944D #FFFFFF" "1200 #89603A --tolerance 6" "20000 #253652 --tolerance 6")
# Let go: for the next seconds the line is green.
shot(go-cue RUN bus-1-autopilot AT 38 ARGS --level 1 --autoplay CHECK "6000 #219945" "2000 #FFFFFF")

# Level 11 on the autopilot. Its first junction lies on the off-road grid's
# west edge: driving up to it, the track runs on to the fence that closes the
# level there; and the corner map with the tracks.
shot(level-edge-barrier RUN bus-11-autopilot AT 9 ARGS --level 11 --autoplay CHECK "2000 #F29E1A #29944D #FFFFFF")
shot(map-offroad RUN bus-11-autopilot AT 9 ARGS --level 11 --autoplay CHECK "150 #4DE6FF" "40 #FFEB33")

# A junction whose east-west way has a long green: the traffic car coming up
# the north-south street stops at the line, beside its light showing red. The
# lit red lamp, whose like nothing else in the picture shows, and the car's red
# paint, near and large at the line.
shot(traffic-light-red AT 7 ARGS --scene-file ${CMAKE_CURRENT_LIST_DIR}/lights/junction.json
     CHECK "80 #FF2C1A --tolerance 6" "600 #BB2023 #6F1314 --tolerance 4")

# The showroom's model: the turntable's lit ring round the vehicle.
shot(garage AT 3 ARGS --scene Garage CHECK "2000 #F29E1A #808594" "400 #FFD933" "3000 #BFD0E5 --tolerance 2")
# Both vehicles bought, the first chosen for the free drive: it is marked
# Selected in green, the next one (after >) Owned in blue.
shot(garage-selected AT 3 ARGS --scene Garage PREFS Car_1=1 Car_2=1 TotalCoins=4200
     CHECK "12000 #29944D" "2000 #F29E1A #808594")
shot(garage-owned AT 4 ARGS --scene Garage --click-at 2 1190 360 PREFS Car_1=1 Car_2=1 TotalCoins=4200
     CHECK "12000 #335C99" "2000 #F29E1A #808594")

# Free drive 1 at 5 s: the start card gone by itself, the pause button the
# only orange left.
shot(free-drive-level AT 5 ARGS --free-level 1 CHECK "5000 #F29E1A" "1000 #FFFFFF")

# Free drive 1, the start card gone by itself and the autopilot driving.
# The first gate 30 m ahead, its banner's lit arrows and white stripes, and
# the next coin's lit star face on the road; on the corner map the chevrons
# lead up to the gate.
shot(free-drive-gates RUN free-1-autopilot AT 4 ARGS --free-level 1 --autoplay
     CHECK "1000 #FFFFFF" "400 #FCFFEF --tolerance 1" "30 #EFB018 --tolerance 2")
shot(map-free-drive RUN free-1-autopilot AT 4 ARGS --free-level 1 --autoplay
     CHECK "150 #4DE6FF" "40 #FFEB33")
# Past the last gate, driving on to the finish: the chequered arch over the line.
shot(free-drive-finish-arch RUN free-1-autopilot AT 19 ARGS --free-level 1 --autoplay
     CHECK "1000 #FFFFFF" "2500 #121212 #C4C7C2 --tolerance 3")
# The first stretch: the ramp beside the road on the right, its orange stripes
# across the deck. The corner map would cover it.
shot(free-drive-ramp AT 3 ARGS --free-level 1 --autoplay SETTINGS minimap=off
     CHECK "1000 #FFFFFF" "4000 #FFBE1F --tolerance 2")
# The start card gone: the gates box reads "Gates 0 / 3", under it the coins of
# this run in coin yellow, and the Sound switch is lit green, the sound being on.
shot(free-drive-hud RUN free-drive-level AT 5 ARGS --free-level 1 CHECK "6000 #29944D" "120 #FFD933" "1000 #FFFFFF")

# Free-drive level 1 with its start marker moved into a cliff-edge danger zone,
# or onto the finish line: the real panel, a few seconds in (the finish runs
# 5 s of game time at a third of the speed). Only an opaque panel leaves this
# much of its dark exact, and only a title with its message this much white.
shot(level-failed-reason AT 5 PREPARE start-at "Failure Zones/Cliff Edge 1"
     CHECK "820000 #0D121A --tolerance 2" "3500 #FFFFFF" "12000 #F29E1A")
shot(level-complete AT 20 PREPARE start-at "Finish Line"
     CHECK "820000 #0D121A --tolerance 2" "3500 #FFFFFF" "12000 #F29E1A")
# Free-drive level 1 driven to its finish by the autopilot, every gate and coin
# taken with time in hand: three stars in gold between the panel's message and
# its buttons, the reasons under them.
shot(level-complete-stars RUN free-1-autopilot AT 45 ARGS --free-level 1 --autoplay EXPECT_OUTPUT "busgame: rating 3 stars"
     CHECK "500000 #0D121A --tolerance 2" "3000 #FFD11F --tolerance 2" "3500 #FFFFFF" "12000 #F29E1A")
# Through the bus menu to the city routes, the first three levels completed
# with three, two and one stars: each button shows its best in gold.
shot(level-buttons-stars AT 7 ARGS --click-at 4 640 270 --click-at 5 1070 630 --click-at 6 340 340
     PREFS UnLockedLevelsCity=4 rating.bus.1=3 rating.bus.2=2 rating.bus.3=1
     CHECK "1200 #FFD11F --tolerance 2" "20000 #F29E1A")

# A paused screen whose ad hooks come on one after another, 2 s apart, from
# 2 s on: the service has started before the first asks, the banners are
# loaded for the second, and the interstitial asked for at 4 s is loaded for
# the last, at 8 s. The game has no ad network: only the placeholders show
# where the ads go.
# The small banner at the bottom and the medium one top right: their panels'
# light grey and the medium banner's picture blue.
shot(ad-banners RUN ad-placeholders AT 7 ARGS --scene-file ${CMAKE_CURRENT_LIST_DIR}/ads/ads.json --show-ad-placeholders
     CHECK "40000 #ECEAE6" "5000 #6F8FB8")
# Only the whole window under the interstitial shows this much of its dark
# surround and its card's grey, and only its close control this much white.
shot(interstitial RUN ad-placeholders AT 9 ARGS --scene-file ${CMAKE_CURRENT_LIST_DIR}/ads/ads.json --show-ad-placeholders
     CHECK "350000 #22252B" "150000 #ECEAE6" "6000 #FFFFFF" "20000 #6F8FB8")
# The same screen at the interstitial's moment without the option: nothing
# covers it, so its Resume and Home buttons show their orange whole. Yet the
# screen's hooks still asked for every kind, as dev.log shows.
shot(no-ad-placeholders AT 9 ARGS --scene-file ${CMAKE_CURRENT_LIST_DIR}/ads/ads.json
     CHECK "28000 #F29E1A" "600 #FFFFFF"
     EXPECT_LOGGED "ads: interstitial requested: no ad network" "ads: small banner at bottom requested: no ad network"
                   "ads: medium banner at top right requested: no ad network")

# Esc pressed as a player would, through SDL's queue, 4 s into bus level 1:
# only the pause panel shows this much of the orange of its Resume button and
# the grey of Restart and Home (in play: the pause button and Music only).
shot(pause-by-escape AT 6 ARGS --level 1 --key-at 4 Escape CHECK "15000 #F29E1A" "25000 #808594" "1000 #FFFFFF")

# The first off-road level from the chase view: the HUD, and the bus's model
# from behind, its unlit brake lamps' dark red; beside the track the trees'
# leaves, lit and shaded facets.
shot(bus-offroad-chase AT 6 ARGS --level 11 SETTINGS cameraView=chase LIKE
     CHECK "2000 #F29E1A #29944D #FFFFFF" "60 #6F0808" "150 #2E622E #1B331B --tolerance 2")
# Level 1 from the chase view: the HUD, the façades' window glass (only the
# buildings' pictures give this much of it) and the street trees' crowns. The
# pictures are drawn from Medium up; Low shows the walls' plain colours.
shot(bus-city-chase AT 6 ARGS --level 1 SETTINGS cameraView=chase quality=medium LIKE
     CHECK "2000 #F29E1A #29944D #FFFFFF" "20000 #2A3242 --tolerance 6" "6000 #0D2114 --tolerance 6")

# One frame of level 1 at each quality level the settings file can name: the
# bus turning into the first street, beside tall buildings in the sun. From
# Medium up the sun's shadows of the buildings and the bus darken the road:
# the blob shadows of Low alone come to about a third of this. High draws them
# from a finer shadow map than Medium: only the comparison with their pictures
# tells the two apart.
shot(quality-low AT 12 ARGS --level 1 --autoplay SETTINGS quality=low LIKE CHECK "2000 #F29E1A #29944D #FFFFFF")
shot(quality-medium AT 12 ARGS --level 1 --autoplay SETTINGS quality=medium LIKE
     CHECK "2000 #F29E1A #29944D #FFFFFF" "30000 #131824")
shot(quality-high AT 12 ARGS --level 1 --autoplay SETTINGS quality=high LIKE UNLIKE quality-medium
     CHECK "2000 #F29E1A #29944D #FFFFFF" "30000 #131824")

# Each driving view, chosen as a player's last choice is: in the settings file.
# The free look is dragged a third of a turn round first (the other views
# ignore the drag). Each view is compared with its picture, and each but the
# follow view, the default, with the follow view's: a view that was not taken
# up would give the follow view's picture.
# Bus level 1; from the seat the cab's black fills the lower half: dashboard,
# wheel and pillars.
shot(camera-bus-follow AT 6 ARGS --level 1 --look-at 3 400 0 SETTINGS cameraView=follow LIKE
     CHECK "2000 #F29E1A #29944D #FFFFFF")
shot(camera-bus-chase AT 6 ARGS --level 1 --look-at 3 400 0 SETTINGS cameraView=chase LIKE UNLIKE camera-bus-follow
     CHECK "2000 #F29E1A #29944D #FFFFFF")
shot(camera-bus-driver AT 6 ARGS --level 1 --look-at 3 400 0 SETTINGS cameraView=driver LIKE UNLIKE camera-bus-follow
     CHECK "2000 #F29E1A #29944D #FFFFFF" "50000 #07080B")
shot(camera-bus-free-look AT 6 ARGS --level 1 --look-at 3 400 0 SETTINGS "cameraView=free look" LIKE
     UNLIKE camera-bus-follow CHECK "2000 #F29E1A #29944D #FFFFFF")
# Free drive 1 once its start card has gone by itself (at 2 s), so the
# picture is of driving.
shot(camera-free-follow AT 5 ARGS --free-level 1 --look-at 3 400 0 SETTINGS cameraView=follow
     LIKE CHECK "5000 #F29E1A" "1000 #FFFFFF")
shot(camera-free-chase AT 5 ARGS --free-level 1 --look-at 3 400 0 SETTINGS cameraView=chase
     LIKE UNLIKE camera-free-follow CHECK "5000 #F29E1A" "1000 #FFFFFF")
shot(camera-free-driver AT 5 ARGS --free-level 1 --look-at 3 400 0 SETTINGS cameraView=driver
     LIKE UNLIKE camera-free-follow CHECK "5000 #F29E1A" "1000 #FFFFFF")
shot(camera-free-free-look AT 5 ARGS --free-level 1 --look-at 3 400 0
     SETTINGS "cameraView=free look" LIKE UNLIKE camera-free-follow CHECK "5000 #F29E1A" "1000 #FFFFFF")

# From the seat, driving on the autopilot: the dashboard with the speed, D, the
# left indicator's tell-tale lit in its blink (Q 0.2 s before) and the head
# lamps' (L).
shot(dashboard-driver AT 6 ARGS --level 1 --autoplay --key-at 5.8 Q --key-at 5.8 L SETTINGS cameraView=driver LIKE
     CHECK "2000 #F29E1A #29944D #FFFFFF" "20000 #0A0D12" "150 #40F259" "300 #3373FF" "100 #66E680")
# Behind the bus as it waits to go, E 0.2 s before: its right indicators lit in
# their blink, and the small speed and gear box under the road.
shot(bus-indicator-lit AT 6 ARGS --level 1 --key-at 5.8 E CHECK "2000 #F29E1A #29944D #FFFFFF" "3000 #0A0D12" "80 #FF9400")

# Level 1's autopilot run kept by the headless runner, played again on the
# desktop; C at 2 s moves the watcher to the chase view. The replay's blue bar
# shows along the bottom.
shot(replay-chase AT 8 ARGS --key-at 2 C PREPARE replay 1 CHECK "20000 #3380E6" "2000 #FFFFFF")
# Level 1's autopilot run kept by the headless runner as the level's best; the
# start card fading out at 2 s, the player sits there while the ghost drives off
# ahead: its red body over the road behind it, a shade nothing solid shows.
shot(free-drive-ghost AT 2 ARGS --free-level 1 PREPARE ghost 1
     CHECK "1000 #FFFFFF" "400 #AD6053 #63372A --tolerance 3")

# The steering wheel chosen in the settings file, on a phone-shaped window: the
# mouse takes it by the top of its rim at 3 s and drags it a quarter turn
# clockwise, holding it there. Only the held wheel's mark shows this much of
# its orange; the handbrake sits by the pedals.
shot(touch-wheel AT 5 SIZE 1560x720 ARGS --level 1 --hold-at 3 190 455 290 555 SETTINGS touchSteering=wheel
     CHECK "2000 #F29E1A #29944D #FFFFFF" "150 #FF9919")
shot(portrait-touch-wheel AT 5 SIZE 720x1280 ARGS --level 1 --hold-at 3 258 1073 333 1148 SETTINGS touchSteering=wheel
     CHECK "2000 #F29E1A #29944D #FFFFFF" "150 #FF9919")
# The settings screen (F10) over level 1 with the wheel chosen, the speed unit
# switched to mph by a click on its row at 4 s: the panel's dark blue and its
# buttons' yellow, and the file keeps the unit.
shot(settings-driving AT 5 ARGS --level 1 --key-at 3 F10 --click-at 4 950 476 SETTINGS touchSteering=wheel
     KEPT speedUnit=mph CHECK "150000 #292E3D" "20000 #F2BF33" "3000 #FFFFFF")

# The corner map turning with the bus (see map-city).
shot(map-heading-up AT 12 ARGS --level 1 --autoplay SETTINGS "minimap=heading up" CHECK "150 #4DE6FF" "40 #FFEB33")

# A phone held upright: the screens laid out for portrait, not a landscape
# strip. The checks are those of the same screens in landscape, so that
# nothing of their buttons is lost off the edges.
shot(portrait-menu AT 4 SIZE 720x1280 CHECK "40000 #F29E1A" "2000 #808594 #FFFFFF")
# The touch controls show on a phone-shaped window, and the mouse works them:
# a click on View (over the pedals in portrait) at 3 s moves on to the chase
# view, which the settings then keep. The Music switch is lit while the music
# plays.
shot(portrait-bus-level AT 6 SIZE 720x1280 ARGS --level 1 --click-at 3 640 995 KEPT cameraView=chase
     CHECK "2000 #F29E1A #29944D #FFFFFF")
# The free-drive level list upright, three levels rated: the stars stay on
# their buttons in the portrait layout.
shot(portrait-level-list-stars AT 3 SIZE 720x1280 ARGS --scene LevelList
     PREFS unlockstatus=4 rating.free.1=3 rating.free.2=1 rating.free.3=2
     CHECK "800 #FFD11F --tolerance 2" "20000 #F29E1A")
shot(portrait-pause AT 6 SIZE 720x1280 ARGS --level 1 --key-at 4 Escape
     CHECK "15000 #F29E1A" "25000 #808594" "1000 #FFFFFF")
