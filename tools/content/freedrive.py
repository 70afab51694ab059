"""The free-drive driving scene "First" (build index 3): five vehicles, twelve
checkpoint levels, and the panels bound to the level manager's operations."""

import math

from .scene import obj, comp, mesh, collider, prefab, road, tree, ground, ring, BOX, CYLINDER, SPHERE, PLANE
from .ui import W, H, bind, panel, text, image, button, show, hide
from . import models, setpieces
from .materials import VEHICLE_PAINTS

LEVELS = 12
ROAD_WIDTH = 10.0
SEGMENT = 60.0
DARK = (0.05, 0.07, 0.1, 0.88)
# The end panels: opaque, so not even a ghost of the HUD's texts shows through them.
SHUT = (0.05, 0.07, 0.1, 1)
BACK = (0.5, 0.52, 0.58, 1)

# Which levels rain, which hide the tree group, which keep the tip text.
RAINY = {4, 5, 6, 10, 11, 12}
RAIN_TOGGLE = {5, 11}          # a zone on the route stops (or starts) the rain
TREES_OFF = {3, 7, 9}
WATER = {2, 4, 6, 8, 10, 12}   # the others have cliff edges
LIP_HEIGHT = 0.3               # a cliff edge's rock lip, lower than any wheel's axle
# The ground every level's route runs on, with room past the last finish: x0, z0, x1, z1.
BOUNDS = (-450.0, -450.0, 450.0, 550.0)


def vehicle_prefab(k):
    """Free-drive vehicle k: the body carries the tag, the collider and the physics body."""
    name, length, width, height, r = models.VEHICLES[k]
    mass = 1400.0 + 600.0 * k
    axle = length / 2 - r - 0.3
    wx = width / 2 - 0.2
    # The jeep's tuning, with each vehicle's own wheels and an engine that pulls its weight as the jeep's does.
    tuning = {"preset": "jeep", "mass": mass, "engineForce": round(9000.0 * mass / 1800.0),
              "brakeForce": round(22000.0 * mass / 1800.0), "wheelRadius": r,
              "centerOfMass": [0, r + 0.15, 0],
              "wheelPositions": [[wx, r + 0.4, axle], [-wx, r + 0.4, axle], [wx, r + 0.4, -axle], [-wx, r + 0.4, -axle]]}
    # The same paint variants as the garage's, all off: the garage's colour choice
    # turns on the one it showed when the vehicle comes into play.
    paints = [models.vehicle_shell(k, m, name=f"Paint {m[5:]}") | {"id": f"paint{i}", "active": False}
              for i, m in enumerate(VEHICLE_PAINTS)]
    return obj(name, tag="Player", comps=[
        comp("Rigidbody", mass=mass),
        collider((width, height * 0.7, length), center=(0, r + height * 0.35, 0)),
        comp("Vehicle", tuning=tuning),
        comp("CarSelection", m=VEHICLE_PAINTS[0], t=[f"paint{i}" for i in range(len(paints))]),
    ], children=models.vehicle_chassis(k) + paints + models.vehicle_wheels(k))


def route(level):
    """The level's centre line, from the start through every gate to the finish."""
    gates = 3 + level // 2
    heading = 0.0
    x, z = 0.0, -160.0
    pts = [(x, z)]
    for i in range(gates + 1):
        turn = 22.0 * math.sin(level * 1.7 + i * 1.3)
        heading += turn
        x += SEGMENT * math.sin(math.radians(heading))
        z += SEGMENT * math.cos(math.radians(heading))
        pts.append((x, z))
    return pts  # pts[1..gates] are gates, pts[-1] the finish


def yaw_of(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def side(a, b, offset):
    """The point beside segment a-b's middle, `offset` to the right."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz)
    m = lerp(a, b, 0.5)
    return (m[0] + dz / n * offset, m[1] - dx / n * offset)


def level_root(level):
    L = f"l{level}"
    pts = route(level)
    gates = len(pts) - 2
    kids = [obj("Start", id=f"{L}start", pos=(pts[0][0], 0.6, pts[0][1]), rot=(0, yaw_of(pts[0], pts[1]), 0))]
    kids.append(obj("Road", children=[road(f"Road {i + 1}", pts[i], pts[i + 1], ROAD_WIDTH, "Dirt")
                                      for i in range(len(pts) - 1)]))
    # The gates show one at a time; the last one leads to the finish line.
    for g in range(1, gates + 1):
        a, b = pts[g - 1], pts[g]
        nxt = f"{L}gate{g + 1}" if g < gates else f"{L}finish"
        kids.append(obj(f"Gate {g}", id=f"{L}gate{g}", active=(g == 1), pos=(b[0], 0, b[1]), rot=(0, yaw_of(a, b), 0),
                        comps=[collider((ROAD_WIDTH + 2, 4, 2), center=(0, 2, 0), trigger=True),
                               comp("checkpoint", NextcheckPoint=nxt, num="counterText", value=g, Song="passSound")],
                        children=[obj("Arch", comps=[
                            c for node, size, centre in (("Gate_Post_L", (0.5, 5, 0.5), (-ROAD_WIDTH / 2 - 0.5, 2.5, 0)),
                                                         ("Gate_Post_R", (0.5, 5, 0.5), (ROAD_WIDTH / 2 + 0.5, 2.5, 0)),
                                                         ("Gate_Banner", (ROAD_WIDTH + 1.5, 0.6, 0.5), (0, 5, 0)))
                            for c in (models.model(setpieces.FREEDRIVE, node, size, center=centre, material="Gate"),
                                      collider(size, center=centre))])]))
    # Coins along every stretch, weaving across the road.
    coins = []
    per = max(4, math.ceil((20 + level * 2) / (len(pts) - 1)))
    for s in range(len(pts) - 1):
        for c in range(per):
            t = (c + 1) / (per + 1)
            p = lerp(pts[s], pts[s + 1], t)
            coins.append(obj(f"Coin {len(coins) + 1}", pos=(p[0], 1.0, p[1]),
                             comps=[collider((1.6, 2, 1.6), trigger=True), comp("coin", song="coinSound"),
                                    comp("Rotate2")],
                             children=[obj("Face", rot=(90, 0, 0), comps=[
                                 models.model(setpieces.FREEDRIVE, "Coin", (1.0, 0.15, 1.0), material="Coin")])]))
    kids.append(obj("Coins", children=coins))
    # A rock waits above the road near the middle of the route and drops when the zone is entered.
    mid = len(pts) // 2
    zone = lerp(pts[mid - 1], pts[mid], 0.3)
    rock_at = lerp(pts[mid - 1], pts[mid], 0.6)
    rock_at = side(pts[mid - 1], pts[mid], ROAD_WIDTH / 2 + 2) if level % 2 else rock_at
    kids.append(obj("Falling Rock", id=f"{L}rock", active=False, pos=(rock_at[0], 14, rock_at[1]),
                    comps=[comp("Rigidbody", mass=800.0, isKinematic=True), collider((2.5, 2.5, 2.5)),
                           models.model(setpieces.OFFROAD, "Boulder", (2.6, 2.4, 2.6), material="Rock")]))
    kids.append(obj("Rock Drop Zone", pos=(zone[0], 0, zone[1]), rot=(0, yaw_of(pts[mid - 1], pts[mid]), 0),
                    comps=[collider((ROAD_WIDTH, 4, 4), center=(0, 2, 0), trigger=True), comp("drop", rocktro=f"{L}rock")]))
    # Failure zones beside the road: water on even levels, cliff edges on odd ones.
    hazards = []
    for s in range(1, len(pts) - 1, 2):
        a, b = pts[s], pts[s + 1]
        for sgn in (1, -1):
            c = side(a, b, sgn * (ROAD_WIDTH / 2 + 6))
            if level in WATER:
                look = [mesh(BOX, (8, 0.1, SEGMENT * 0.6), "Water", center=(0, 0.05, 0))]
                name, marker = "Water", "faila2"
            else:
                # The lip is solid but low enough to drive over: the edge beyond it still fails the level.
                lip, lip_at = (0.4, LIP_HEIGHT, SEGMENT * 0.6), (-sgn * 4, LIP_HEIGHT / 2, 0)
                look = [mesh(BOX, (8, 0.2, SEGMENT * 0.6), "Danger", center=(0, 0.1, 0)),
                        models.model(setpieces.OFFROAD, "Lip", lip, center=lip_at, material="Rock",
                                     turn=(0, 180, 0) if sgn > 0 else None),
                        collider(lip, center=lip_at)]
                name, marker = "Cliff Edge", "faila"
            hazards.append(obj(f"{name} {len(hazards) + 1}", pos=(c[0], 0, c[1]), rot=(0, yaw_of(a, b), 0),
                               comps=[*look, collider((8, 3, SEGMENT * 0.6), center=(0, 1.5, 0), trigger=True),
                                      comp("levelfail", levelFail="failedPanel", loading="loadingOverlay"),
                                      comp(marker)]))
    kids.append(obj("Failure Zones", children=hazards))
    finish_class = "finish" if level % 2 else "finish5"
    a, b = pts[-2], pts[-1]
    kids.append(obj("Finish Line", id=f"{L}finish", pos=(b[0], 0.05, b[1]), rot=(0, yaw_of(a, b), 0), comps=[
        comp("SpriteRenderer", size=[ROAD_WIDTH, 3, 0], color=[1, 1, 1, 0.85]),
        collider((ROAD_WIDTH + 2, 4, 2), center=(0, 2, 0), trigger=True),
        comp(finish_class, levelcomplete=f"{L}complete", celebration="celebration", num="counterText",
             value=gates, Celebsong="celebrationSound", gamePlaySound="music", timer=f"{L}clock",
             loading="loadingOverlay")], children=[finish_arch()]))
    kids.append(obj("Ramps", children=ramps(pts)))
    length = SEGMENT * (len(pts) - 1)
    kids.append(obj("Clock", id=f"{L}clock", comps=[
        comp("Coundowntimer", totaltime=int(30 + length / 6), over="timeOver", minustes="minutesText",
             seconds="secondsText"),
        comp("updatecheckpoints", i=gates, checkpoints="gateTotalText")]))
    # The line runs on past the finish, so a driver following it crosses the line before braking.
    run_out = lerp(pts[-2], pts[-1], 1.0 + 20.0 / SEGMENT)
    kids.append(obj("Route", comps=[comp("Path", points=[[p[0], 0, p[1]] for p in pts + [run_out]])]))
    # Weather and scenery switches act only in the level that holds them.
    if level in RAINY:
        kids.append(obj("Wet Weather", comps=[comp("raintrue", barishhojaway="rain")]))
        if level in RAIN_TOGGLE:
            z = lerp(pts[mid], pts[mid + 1], 0.5)
            kids.append(obj("Rain Switch", pos=(z[0], 0, z[1]), rot=(0, yaw_of(pts[mid], pts[mid + 1]), 0),
                            comps=[collider((ROAD_WIDTH, 4, 3), center=(0, 2, 0), trigger=True),
                                   comp("rainstop", rainstopp="rain")]))
    elif level <= 3:
        kids.append(obj("Dry Weather", comps=[comp("rainstopbylevels", RainStopLevels="rain")]))
    else:
        kids.append(obj("Dry Weather", comps=[comp("rainfalse", RainOff="rain")]))
    if level in TREES_OFF:
        kids.append(obj("Clearing", comps=[comp("treefoff", offtrees="trees")]))
    if level > 1:
        kids.append(obj("Tip Off", comps=[comp("textfalse", TextFalse="tipText")]))
    kids.append(complete_panel(level))
    return obj(f"Level {level}", id=f"level{level}", active=False, children=kids)


def complete_panel(level):
    """Each level has its own completion panel, because what its Next button may
    call depends on the level: the panel's Cenable already advances levels 1 and 2."""
    L = f"l{level}"
    buttons = [button("Home", (-330, 150), "Home", [bind("manager", "levelmanagar1", "MainMenu")], color=BACK,
                      extent=(200, 80)),
               button("Levels", (-110, 150), "Levels", [bind("nav", "gotomodeselection", "play")], color=BACK,
                      extent=(200, 80))]
    if level <= 2:
        # Cenable has just moved the level number on; a reload plays that next level.
        buttons.append(button("Next", (220, 150), "Next Level", [bind("manager", "levelmanagar1", "Restart")],
                              extent=(260, 80)))
    else:
        buttons.append(button("Replay", (110, 150), "Replay", [bind("manager", "levelmanagar1", "Restart")],
                              color=BACK, extent=(200, 80)))
        if level < LEVELS:
            buttons.append(button("Next", (350, 150), "Next Level", [bind("manager", "levelmanagar1", "Next")],
                                  extent=(240, 80)))
    extra = [comp("AdsCalling", showInterstitial=True)]
    kids = [text("Title", (0, -170), (800, 80), "LEVEL COMPLETE", size=56),
            text("Level", (0, -100), (600, 50), f"Level {level}", size=34),
            text("Message", (0, -45), (900, 44), "Every gate passed and over the finish line!", size=28), *buttons]
    if level <= 11:
        extra.append(comp("Cenable", img=f"{L}rate"))
        kids.append(image("Rate Prompt", (0, 40), (560, 70), (0.95, 0.62, 0.1, 0.9), id=f"{L}rate", active=False,
                          children=[text("Message", (0, 0), (540, 60), "Great driving! Rate us in the store.", size=26)]))
    return panel("Level Complete", id=f"{L}complete", active=False, switch=False, color=SHUT, extra=extra,
                 children=kids)


# The finish arch's posts stand a little wider than a gate's, its banner higher.
FINISH_PARTS = [("Finish_Post_L", (0.7, 6.0, 0.7), (-ROAD_WIDTH / 2 - 0.6, 3.0, 0)),
                ("Finish_Post_R", (0.7, 6.0, 0.7), (ROAD_WIDTH / 2 + 0.6, 3.0, 0)),
                ("Finish_Banner", (ROAD_WIDTH + 1.9, 1.2, 0.6), (0, 6.0, 0))]


def finish_arch():
    # Under the line's own lift, so that the posts stand on the ground.
    return obj("Arch", pos=(0, -0.05, 0), comps=[
        c for node, size, centre in FINISH_PARTS
        for c in (models.model(setpieces.FREEDRIVE, node, size, center=centre), collider(size, center=centre))])


# A ramp: 6 wide, 10 long, up to 1.5 at the far end (the model's RAMP).
RAMP_SIZE = (6.0, 1.5, 10.0)
RAMP_SLOPE = math.degrees(math.atan2(RAMP_SIZE[1], RAMP_SIZE[2]))
# From the road's centre line to a ramp's: clear of the road, the failure
# zones (on every other stretch) and the falling rock beside the road.
RAMP_OFFSET = ROAD_WIDTH / 2 + 14.0


def ramp(name, at, heading):
    """Felt as a deck tilted to the slope, on a block under its high end."""
    w, h, l = RAMP_SIZE
    deck = math.hypot(h, l)
    return obj(name, pos=(at[0], 0, at[1]), rot=(0, heading, 0), children=[
        obj("Deck", pos=(0, h / 2, 0), rot=(-RAMP_SLOPE, 0, 0), comps=[
            collider((w, 0.6, deck), center=(0, -0.3, 0))]),
        obj("Look", comps=[models.model(setpieces.FREEDRIVE, "Ramp", RAMP_SIZE, center=(0, h / 2, 0)),
                           collider((w, h, 2.0), center=(0, h / 2, l / 2 - 1.0))]),
    ])


def ramps(pts):
    """One beside each even stretch of the route (the failure zones take the odd
    ones), facing the way on, on alternate sides; none where any level's road
    comes near."""
    out = []
    for s in range(0, len(pts) - 1, 2):
        a, b = pts[s], pts[s + 1]
        sgn = 1 if (s // 2) % 2 == 0 else -1
        mid = lerp(a, b, 0.5)
        dx, dz = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dz)
        at = (mid[0] + dz / n * RAMP_OFFSET * sgn, mid[1] - dx / n * RAMP_OFFSET * sgn)
        clear_of_trees = all(math.hypot(x - at[0], z - at[1]) > RAMP_SIZE[2] for x, z, _ in tree_spots())
        if clear_of_trees and off_every_road(at, RAMP_SIZE[2] / 2 + ROAD_WIDTH / 2 + 2):
            out.append(ramp(f"Ramp {len(out) + 1}", at, yaw_of(a, b)))
    return out


def off_every_road(p, clearance):
    """True when p lies further than `clearance` from every level's route, run-out included."""
    for level in range(1, LEVELS + 1):
        pts = route(level)
        pts = pts + [lerp(pts[-2], pts[-1], 1.0 + 20.0 / SEGMENT)]
        for a, b in zip(pts, pts[1:]):
            dx, dz = b[0] - a[0], b[1] - a[1]
            t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / (dx * dx + dz * dz)))
            if math.hypot(p[0] - a[0] - dx * t, p[1] - a[1] - dz * t) < clearance:
                return False
    return True


def tree_spots():
    # The tree group stands in every level, so no tree may stand on any level's road.
    spots = [(math.cos(i * 2.4) * (60 + (i * 37) % 200), math.sin(i * 2.4) * (60 + (i * 37) % 200) + 100, i)
             for i in range(60)]
    return [(x, z, i) for x, z, i in spots if off_every_road((x, z), ROAD_WIDTH / 2 + 4)]


def scenery():
    spots = tree_spots()
    trees = [setpieces.tree(f"Tree {n + 1}", (x, 0, z), height=5 + (i % 4), pine=i % 3 == 0)
             for n, (x, z, i) in enumerate(spots)]
    x0, z0, x1, z1 = BOUNDS
    return [
        ground("Terrain", (x1 - x0, z1 - z0), "Grass", at=((x0 + x1) / 2, (z0 + z1) / 2)),
        obj("Edge Fences", children=ring("Fence", x0, z0, x1, z1, "Barrier", look=setpieces.fence("Barrier"))),
        obj("Trees", id="trees", children=trees),
        obj("Rain", id="rain", comps=[comp("rainmanage")], children=[
            obj(f"Streaks {i + 1}", pos=(0, 12, i * 40 - 100), comps=[
                mesh(BOX, (300, 24, 0.05), "Rain", shadow=False)]) for i in range(6)]),
    ]


def hud():
    return obj("HUD", id="hud", active=False, children=[
        image("Clock", (W / 2, 45), (220, 70), (0.05, 0.07, 0.1, 0.7), children=[
            # Until the first tick, a second in: "00:00" would say the time is up.
            text("Minutes", (-45, 0), (80, 60), "--", id="minutesText", size=40),
            text("Colon", (0, 0), (20, 60), ":", size=40),
            text("Seconds", (45, 0), (80, 60), "--", id="secondsText", size=40)]),
        # "Gates 1 / 3": the gates passed, of the level's gates.
        image("Gates", (150, 45), (260, 70), (0.05, 0.07, 0.1, 0.7), children=[
            text("Label", (-72, 0), (100, 50), "Gates", size=28),
            text("Passed", (12, 0), (56, 60), "0", id="counterText", size=40),
            text("Slash", (50, 0), (20, 60), "/", size=40),
            text("Of", (88, 0), (56, 60), "0", id="gateTotalText", size=40)]),
        text("Tip", (W / 2, 120), (900, 50), "Drive through the green gates and collect the coins.", id="tipText",
             size=28),
        button("Pause", (W - 70, 50), "||", [bind("manager", "levelmanagar1", "Pause")], extent=(90, 80)),
        button("Mute", (W - 190, 50), "Mute", [bind("manager", "levelmanagar1", "SoundOff")], extent=(130, 80),
               color=BACK),
        button("Sound", (W - 330, 50), "Sound", [bind("manager", "levelmanagar1", "SoundOn")], extent=(130, 80),
               color=BACK),
        button("Controls", (90, H - 50), "Controls", [bind("hud", "Control_change", "changeControl")],
               extent=(160, 72), color=BACK),
    ], comps=[comp("Control_change")])


def start_card():
    # The clock starts with the scene, so the card says so instead of asking
    # the player to get ready, and goes by itself: nothing may wait for a press
    # while the clock runs. The road and the clock stay in view around it.
    # It sits above the vehicle, never over it.
    return panel("Start Card", id="ready", switch=False, rect=(W / 2, 212), extent=(760, 130),
                 color=(0.03, 0.04, 0.06, 0.85), children=[
                     text("Label", (0, -25), (740, 56), "Go! The clock is running.", size=42),
                     text("Hint", (0, 27), (740, 36), "Drive through every gate to the finish line.", size=26),
                     image("Muted", (560, -152), (80, 80), (0.6, 0.1, 0.1, 0.8), id="mutedMark")],
                 extra=[comp("load2", loading="ready", volumeofff="mutedMark"),
                        comp("FadeAway", seconds=2.0, fadeSeconds=0.6, onDone=[bind("ready", "load2", "wait")])])


def panels():
    def end_panel(id_, title, message):
        return panel(title, id=id_, active=False, switch=False, color=SHUT,
                     extra=[comp("AdsCalling", showMBanner=True, mBannerPosition=0)], children=[
                         text("Title", (0, -120), (800, 80), title.upper(), size=56),
                         text("Message", (0, -40), (900, 50), message, size=30),
                         button("Retry", (-250, 80), "Retry", [bind("manager", "levelmanagar1", "Restart")],
                                extent=(220, 80)),
                         button("Menu", (0, 80), "Free Drive Menu", [bind("manager", "game_pause", "restartbutton")],
                                extent=(240, 80), color=BACK),
                         button("Home", (250, 80), "Home", [bind("manager", "game_pause", "homebutton")],
                                extent=(220, 80), color=BACK)])
    return [
        end_panel("timeOver", "Time Over", "The clock ran out before you reached the finish line."),
        end_panel("failedPanel", "Level Failed", "You drove into a danger zone: the water or a cliff edge."),
        panel("Pause", id="pausePanel", active=False, switch=False, color=DARK,
              extra=[comp("SoundOff"), comp("AdsCalling", showMBanner=True, mBannerPosition=6)], children=[
                  text("Title", (0, -200), (800, 80), "PAUSED", size=56),
                  button("Resume", (-250, 200), "Resume", [bind("manager", "levelmanagar1", "Resume")],
                         extent=(220, 80)),
                  button("Restart", (0, 200), "Restart", [bind("manager", "levelmanagar1", "Restart")],
                         extent=(220, 80), color=BACK),
                  button("Home", (250, 200), "Home", [bind("manager", "levelmanagar1", "MainMenu")],
                         extent=(220, 80), color=BACK)]),
        panel("Loading", id="loadingOverlay", active=False, switch=False, color=(0.03, 0.04, 0.06, 0.95),
              children=[text("Label", (0, 0), (600, 80), "Loading...", size=48)]),
        obj("Celebration", id="celebration", active=False, children=[
            obj(f"Confetti {i + 1}", pos=(math.cos(i) * 3, 2 + i % 3, math.sin(i) * 3),
                comps=[mesh(BOX, (0.3, 0.3, 0.05), "Coin"), comp("Rotater")]) for i in range(8)]),
    ]


def first():
    objects = [
        obj("Sounds", children=[
            obj("Music", id="music", comps=[comp("AudioSource", clip="music", loop=True, playOnAwake=True, volume=0.6)]),
            obj("Pass", id="passSound", comps=[comp("AudioSource", clip="pass")]),
            obj("Coin", id="coinSound", comps=[comp("AudioSource", clip="coin")]),
            obj("Celebration", id="celebrationSound", comps=[comp("AudioSource", clip="celebration")]),
        ]),
        obj("Follow Camera", id="followcam", pos=(0, 6, -170), comps=[
            comp("Camera", fieldOfView=60.0, farPlane=1200.0), comp("FollowCamera", distance=8.5, height=5.5)]),
        obj("Sun", pos=(0, 100, 0), rot=(50, 30, 0)),
        *scenery(),
        *[prefab(f"FreeVehicle_{k + 1}", id=f"jeep{k}", active=False) for k in range(5)],
        # Before the levels, whose completion panels must cover them.
        hud(),
        start_card(),
        obj("Levels", children=[level_root(n) for n in range(1, LEVELS + 1)]),
        obj("Level Manager", id="manager", comps=[
            comp("levelmanagar1", levels=[f"level{n}" for n in range(1, LEVELS + 1)],
                 levelspos1=[f"l{n}start" for n in range(1, LEVELS + 1)], pausepannal="pausePanel",
                 followcam="followcam", Jeeps=[f"jeep{k}" for k in range(5)]),
            comp("game_pause", Pausepanel="pausePanel"),
            comp("enable", obj="hud"),
        ]),
        obj("Navigation", id="nav", comps=[comp("gotomodeselection", carselectionoff="hud")]),
        *panels(),
    ]
    return {"skybox": "SkyOffroad", "objects": objects}


def prefabs():
    return {f"FreeVehicle_{k + 1}": vehicle_prefab(k) for k in range(5)}
