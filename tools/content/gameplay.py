"""The bus gameplay scene "GamePlay_kestrow" (build index 4) and its prefabs:
six buses, seventeen passenger figures, traffic cars; twenty levels on a city
street grid and an off-road track grid.

Conventions: forward is +z, a vehicle's right is its local +x, traffic keeps to
the right, so the curb (stations, passengers, doors) is on the bus's +x side.
"""

import math
import random

from .scene import obj, comp, mesh, collider, prefab, road, tree, ground, plots_between, block, barrier, ring, BOX, CYLINDER, SPHERE, PLANE
from .ui import W, H, bind, panel, text, image, button
from . import lights, models, setpieces
from .materials import BUS_BODIES
from .menus import LINKS

LEVELS = 20
DARK = (0.05, 0.07, 0.1, 0.88)
BACK = (0.5, 0.52, 0.58, 1)

MODELS = ["Model_M_Salesman_01", "Security_officer_Male01", "Civilian_Female02", "Female_Parabole_A",
          "Civilian_Male04", "Girl_Parabole_A", "Civilian_Male03", "NewsReader", "Boy_Parabole_A",
          "Civilian_Mother", "Civilian_Female01", "Civilian_Father", "Model_Girl", "Civilian_Janitor",
          "Male_Parabole_A", "Model_Boy", "Civilian_Male01"]
SEATS = 9
WALK_SPEED = 1.6
FLOOR = 0.8  # the bus floor above the road

# The per-level passenger plan the route controller follows: how many
# passengers, and the slots of each boarding group.
COUNT = {1: 2, 11: 2, 2: 3, 3: 3, 12: 3, 13: 3, 4: 4, 5: 4, 14: 4, 15: 4, 16: 4, 6: 5, 8: 5,
         7: 6, 9: 6, 17: 6, 10: 8, 18: 8, 19: 9, 20: 9}


def groups(level):
    n = COUNT[level]
    first = 3 if level in (2, 3, 6, 10, 12, 13, 17, 18, 19, 20) else 2
    g1 = list(range(first))
    g2 = []
    if level in (4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 18):
        g2 = list(range(first, first + 2))
    elif level in (17, 19, 20):
        g2 = list(range(first, first + 3))
    g3 = {7: 2, 9: 2, 8: 1, 10: 3, 18: 3, 19: 3, 20: 3}.get(level, 0)
    return g1, g2, list(range(n - g3, n))


# The stations of each level in route order. Each boarded pair alights at the
# zone whose fixed slots it fills ("Drop" 0-1, "Drop_2" 2-3, "Drop_3" the last
# two, "FinalDrop" 0-1), no slot twice; a slot whose pair is split between
# groups rides to the end.
ROUTES = {
    1: ["Pickup", "FinalDrop"],
    2: ["Pickup", "FinalDrop"],
    3: ["Pickup", "Drop_3", "Final"],
    4: ["Pickup", "Pick_2", "Drop_2", "FinalDrop"],
    5: ["Pickup", "Drop", "Pick_2", "Drop_2", "Final"],
    6: ["Pickup", "Drop", "Pick_2", "Drop_3", "Final"],
    7: ["Pickup", "Pick_2", "Drop_2", "Pick_3", "Drop_3", "FinalDrop"],
    8: ["Pickup", "Pick_2", "Drop_2", "Pick_3", "FinalDrop"],
    9: ["Pickup", "Drop", "Pick_2", "Pick_3", "Drop_2", "Drop_3", "Final"],
    10: ["Pickup", "Pick_2", "Drop_2", "Pick_3", "Drop_3", "FinalDrop"],
}
ROUTES.update({
    11: ROUTES[1], 12: ROUTES[2], 13: ROUTES[3], 14: ROUTES[5], 15: ROUTES[4], 16: ROUTES[4],
    17: ["Pickup", "Pick_2", "Drop_2", "Drop_3", "FinalDrop"], 18: ROUTES[10], 19: ROUTES[10], 20: ROUTES[10],
})
PICKS = {"Pickup", "Pick_2", "Pick_3"}
BOARDING = {"Pickup": 0, "Pick_2": 1, "Pick_3": 2}


def is_city(level):
    return level <= 10


# Bus prefabs ----------------------------------------------------------------

def bus_layout(k):
    """Door and seat positions of bus k, in its own space."""
    length, _, _ = models.BUS_SHAPES[k]
    half = length / 2
    door_z = half - 1.3
    rows = []
    z = door_z - 1.1
    while z >= -half + 0.8:
        rows.append(z)
        z -= 1.0
    seats = []
    for z in rows:
        for side in (1, -1):
            seats.append((side * 0.85, z))
    return door_z, seats


def bus_path(k, s):
    """Slot s's walk: from outside the front door, up the aisle, into seat trigger s."""
    door_z, seats = bus_layout(k)
    x, z = seats[s]
    out = models.BUS_WIDTH / 2 + 1.3
    pts = [(out, 0.05, door_z), (models.BUS_WIDTH / 2 - 0.2, FLOOR, door_z), (0, FLOOR, door_z), (0, FLOOR, z),
           (x, FLOOR, z)]
    return obj(f"Passenger Path {s + 1}", comps=[comp("Path")],
               children=[obj(f"Point {i + 1}", pos=p) for i, p in enumerate(pts)])


def look(frm, to):
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


def bus_prefab(k):
    length, height, r = models.BUS_SHAPES[k]
    half = length / 2
    door_z, seats = bus_layout(k)
    axle = half - 2.0
    wx = models.BUS_WIDTH / 2 - 0.25
    tuning = {"preset": "cityBus",
              "wheelPositions": [[wx, 1.0, axle], [-wx, 1.0, axle], [wx, 1.0, -axle], [-wx, 1.0, -axle]]}
    side = models.BUS_WIDTH / 2 + 0.03

    def door(name, id_, z):
        node = "Door_Front" if id_ == "doorFront" else "Door_Rear"
        return obj(name, id=id_, pos=(side, r + 1.05, z), comps=[
            models.model(models.bus_file(k), node, (0.06, 2.0, 1.1)),
            comp("Animator", motions=[{"param": "DoorOpen", "position": [0.12, 0, 1.15], "seconds": 0.6}])])

    bodywork = obj("Bodywork", id="body", comps=[
        comp("Animator", motions=[{"param": "Down", "position": [0, -0.15, 0], "seconds": 0.8}])],
        children=models.bus_visual(k, BUS_BODIES[k]) + [door("Front Door", "doorFront", door_z),
                                                         door("Rear Door", "doorBack", -half * 0.25)])
    seat_cubes = [obj(f"Seat {s + 1}", id=f"seat{s}", active=False, pos=(seats[s][0], FLOOR + 0.7, seats[s][1]),
                      comps=[collider((0.8, 1.4, 0.8), trigger=True),
                             comp("PassengerSitting", passengers=[f"sit{m}" for m in range(len(MODELS))])])
                  for s in range(SEATS)]
    # A seated figure sits where its model's walkers are seated (slot = model mod 9).
    seated = []
    for m, name in enumerate(MODELS):
        x, z = seats[m % SEATS]
        hip = models.figure_joints(m)["UpperLeg_L"][1]
        seated.append(obj(f"Seated {name}", id=f"sit{m}", active=False, pos=(x, FLOOR + models.SEAT_HIP - hip, z - 0.08),
                          children=models.person_visual(m, seated=True, prefix=f"sit{m}_")))
    # Both station cameras frame the door and the kerb beside it, where the waiting
    # passengers stand wherever across the street the bus has pulled in: the first
    # from ahead, clear of the shelter (which stands by the zone's near edge, behind
    # it), the second from high behind, over the traffic closing up.
    cam1 = (5.0, 3.5, door_z + 9.0)
    cam2 = (6.0, 7.0, -half - 3.0)
    anchors = [obj("CamPos_1", tag="CamPos_1", pos=cam1, rot=look(cam1, (4.0, 1.0, door_z - 2.0))),
               obj("CamPos_2", tag="CamPos_2", pos=cam2, rot=look(cam2, (3.5, 1.0, door_z - 1.0)))]
    paths = obj("PathManagerPassengers", tag="PathManagerPassengers", children=[bus_path(k, s) for s in range(SEATS)])
    return obj(f"Bus {k + 1}", tag="Player", comps=[
        comp("Rigidbody", mass=10000.0),
        collider((models.BUS_WIDTH, height - 0.5, length), center=(0, r + (height - 0.5) / 2, 0)),
        comp("Vehicle", tuning=tuning),
        comp("PassengersController", doorFront="doorFront", doorBack="doorBack", bus="body",
             sittingCubes=[f"seat{s}" for s in range(SEATS)]),
    ], children=[bodywork, *models.bus_wheels(k), obj("Seats", children=seat_cubes), obj("Seated", children=seated),
                 *anchors, paths])


def passenger_prefab(m):
    figure = models.person_visual(m)[0]
    figure = {"id": "figure", **figure}
    return obj(MODELS[m], comps=[
        comp("Animator", motions=[
            {"param": "Walk", "target": "figure", "rotation": [6, 0, 0], "seconds": 0.4},
            {"param": "SittingExit", "target": "figure", "position": [0, 0.05, 0], "seconds": 0.4},
            {"param": "WalkBack", "target": "figure", "rotation": [-6, 0, 0], "seconds": 0.4}]),
        comp("PathMover", speed=WALK_SPEED),
        comp("Rigidbody", mass=70.0, useGravity=False, isKinematic=True),
        collider((0.5, 1.6, 0.5), center=(0, 0.8, 0), trigger=True),
    ], children=[figure])


CAR_PAINTS = ["CarRed", "CarBlue", "CarWhite", "CarGrey", "CarGreen", "CarYellow"]
CAR_LENGTH, CAR_WIDTH, CAR_HEIGHT, CAR_R = 4.2, 1.8, 1.45, 0.34
# The detection zone starts this far ahead of the car's front: wider than a bus,
# so a car that sees the bus cross in front of it has stopped clear of the bus's
# side, and one already at the bus's side, too close to stop, drives on out of
# its way instead of standing in it.
ZONE_BLIND = 5.0
ZONE_LENGTH = 9.0


def car_prefab(paint):
    wheels = [obj(f"Wheel_{i + 1}", pos=p, comps=[comp("RotateTyre")], children=[
        obj("Tyre", rot=(0, 0, 90), comps=[models.car_wheel(p[0])])])
        for i, p in enumerate(models.car_wheel_spots())]
    zone = obj("Detection Zone", id="zone", comps=[
        collider((2.2, 1.4, ZONE_LENGTH), center=(0, 1.2, CAR_LENGTH / 2 + ZONE_BLIND + ZONE_LENGTH / 2), trigger=True),
        comp("NewTraffic", hornSound="horn")], children=wheels)
    return obj("Traffic Car", tag="Traffic", comps=[
        comp("PathMover", speed=6.0, loopMode=1),
        comp("Rigidbody", mass=1200.0, useGravity=False, isKinematic=True),
        collider((CAR_WIDTH, CAR_HEIGHT * 0.7, CAR_LENGTH), center=(0, CAR_R + CAR_HEIGHT * 0.35, 0)),
    ], children=models.car_visual(paint) + [zone, obj("Horn", id="horn", comps=[comp("AudioSource", clip="horn")])])


# The two grids ----------------------------------------------------------------

CITY_STEP, OFF_STEP = 80.0, 100.0
CITY_N = 7                 # lines each way, x and z from -240 to 240
OFF_NX, OFF_NZ = 7, 6      # x from -300 to 300, z from 370 to 870
STREET, TRACK = 14.0, 12.0
PAVEMENT = 3.0             # the kerb strip each side of a city street
LANE = 3.5                 # the driving lane's offset right of the centre line
CURB_STAND = 5.5           # waiting passengers, right of the lane
CITY_EDGE = 270.0
# Each street (track) widens by this (length, depth) from a junction's corner: a
# long bus turning from its lane cuts the corner with its rear wheels on a right
# turn and swings its front out on a left one, and must climb neither kerb.
CITY_FLARE, TRACK_FLARE = (15.0, PAVEMENT + 1.0), (22.0, 5.0)
OFF_BOUNDS = (-350.0, 270.0, 350.0, 970.0)  # x0, z0, x1, z1
# Where the link road crosses the seam between the two grounds: open only in the
# levels that drive it (both grounds are up then); the others close it.
LINK_GAP = (-TRACK / 2 - 1.0, TRACK / 2 + 1.0)


def node_xz(n):
    kind, i, j = n
    if kind == "c":
        return (-240.0 + CITY_STEP * i, -240.0 + CITY_STEP * j)
    return (-300.0 + OFF_STEP * i, 370.0 + OFF_STEP * j)


def neighbours(n, area):
    kind, i, j = n
    out = []
    nx, nz = (CITY_N, CITY_N) if kind == "c" else (OFF_NX, OFF_NZ)
    for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        a, b = i + di, j + dj
        if 0 <= a < nx and 0 <= b < nz:
            out.append((kind, a, b))
    if kind in area:
        return [o for o in out if o[0] in area]
    return []


def route_nodes(level, edges):
    """A walk of `edges` grid edges that never visits a node twice."""
    rng = random.Random(level * 7919 + 13)
    if level in (10, 20):
        # From the city up the middle street and over the link road into the tracks.
        prefix = [("c", 3, 3), ("c", 3, 4), ("c", 3, 5), ("c", 3, 6), ("o", 3, 0)]
        area = {"o"}
    elif is_city(level):
        prefix = [("c", 1 + int(rng.random() * 5), 1 + int(rng.random() * 5))]
        area = {"c"}
    else:
        prefix = [("o", 1 + int(rng.random() * 5), 1 + int(rng.random() * 4))]
        area = {"o"}

    def dfs(path):
        if len(path) == edges + 1:
            return path
        options = [n for n in neighbours(path[-1], area) if n not in path]
        options.sort(key=lambda n: rng.random())
        for n in options:
            found = dfs(path + [n])
            if found:
                return found
        return None

    found = dfs(list(prefix))
    if not found:
        raise ValueError(f"level {level}: no route of {edges} edges")
    return found


def lane_points(nodes):
    """The driving line: each leg moved LANE to its right; corners where the moved legs meet."""
    pts = [node_xz(n) for n in nodes]
    dirs = []
    for a, b in zip(pts, pts[1:]):
        d = math.hypot(b[0] - a[0], b[1] - a[1])
        dirs.append(((b[0] - a[0]) / d, (b[1] - a[1]) / d))

    def off(d):
        return (d[1] * LANE, -d[0] * LANE)

    out = [(pts[0][0] + off(dirs[0])[0], pts[0][1] + off(dirs[0])[1])]
    for k in range(1, len(pts) - 1):
        o1, o2 = off(dirs[k - 1]), off(dirs[k])
        if dirs[k - 1] == dirs[k]:
            out.append((pts[k][0] + o1[0], pts[k][1] + o1[1]))
        else:
            out.append((pts[k][0] + o1[0] + o2[0], pts[k][1] + o1[1] + o2[1]))
    out.append((pts[-1][0] + off(dirs[-1])[0], pts[-1][1] + off(dirs[-1])[1]))
    return out


def along(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def frame(a, b):
    """Unit forward and right of leg a-b."""
    d = math.hypot(b[0] - a[0], b[1] - a[1])
    f = ((b[0] - a[0]) / d, (b[1] - a[1]) / d)
    return f, (f[1], -f[0])


def yaw(f):
    return math.degrees(math.atan2(f[0], f[1]))


def station_legs(level, kinds):
    """The leg of each station: one leg apart after a drop; after a boarding two
    80 m city legs, or one 100 m track, so that the boarding's seat triggers
    (up for 24 s from its entry, 17 s of it held) are hidden before the next
    stop even at full throttle."""
    after_pick = 2 if is_city(level) or level == 20 else 1
    legs, leg = [], 1
    for kind in kinds:
        legs.append(leg)
        leg += after_pick if kind in PICKS else 1
    return legs


def grid_size(kind):
    return (CITY_N, CITY_N) if kind == "c" else (OFF_NX, OFF_NZ)


def block_right_of(a, b):
    """The block on the right of grid edge a-b: its corners a, b and the two
    beyond them, in driving order round it (clockwise), or None off the grid."""
    kind, i, j = a
    di, dj = b[1] - i, b[2] - j
    if b[0] != kind or abs(di) + abs(dj) != 1:
        return None  # the link road between the two grids
    ri, rj = dj, -di
    c, d = (kind, b[1] + ri, b[2] + rj), (kind, i + ri, j + rj)
    nx, nz = grid_size(kind)
    if not all(0 <= n[1] < nx and 0 <= n[2] < nz for n in (c, d)):
        return None
    return [a, b, c, d]


def loop_round(corners):
    """The right-hand lane round a block, turning right at every corner."""
    xs = [node_xz(n)[0] for n in corners]
    zs = [node_xz(n)[1] for n in corners]
    cx, cz = sum(xs) / 4, sum(zs) / 4

    def inward(v, c):
        return v + LANE if c > v else v - LANE
    return [(inward(x, cx), inward(z, cz)) for x, z in zip(xs, zs)]


def free_blocks(kinds, used):
    out = []
    for kind in ("c", "o"):
        if kind not in kinds:
            continue
        nx, nz = grid_size(kind)
        for i in range(nx - 1):
            for j in range(nz - 1):
                corners = [(kind, i, j), (kind, i, j + 1), (kind, i + 1, j + 1), (kind, i + 1, j)]
                if not set(corners) & used:
                    out.append(corners)
    return out


TRAFFIC = 12
FIRST_LOOP_CARS = 5  # the route controller puts cars 0-4 on the first loop, the rest on the second


def car_start(i):
    """How far along its loop car i is put when the route controller starts it."""
    return 55.0 * i if i < FIRST_LOOP_CARS else 40.0 * (i - FIRST_LOOP_CARS)


def point_along(loop, s):
    pts = loop + loop[:1]
    total = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))
    s %= total
    for a, b in zip(pts, pts[1:]):
        d = math.hypot(b[0] - a[0], b[1] - a[1])
        if s <= d:
            return along(a, b, s / d)
        s -= d
    return pts[-1]


BUS_CLEARANCE = 16.0  # centre to centre: no car is put on the bus at its start, nor close behind it


def traffic_loops(level, nodes, legs, bus_start):
    """Two loops round blocks, each car keeping to the right and turning right.
    A loop runs along a station's leg in the bus's own lane, so that its cars
    come up behind the bus while it stands there and wait for it; on that leg
    they go the way the bus goes, so a car waiting for the bus is behind it,
    never in its way. Without two such stations the rest circle blocks the route
    never touches."""
    chosen = []
    for leg in legs:
        block = block_right_of(nodes[leg], nodes[leg + 1])
        if block is not None and not any(set(block) == set(b) for b in chosen):
            chosen.append(block)
        if len(chosen) == 2:
            break
    if len(chosen) < 2:
        centre = [sum(node_xz(n)[c] for n in nodes) / len(nodes) for c in (0, 1)]
        kinds = {"c", "o"} if level in (10, 20) else ({"c"} if is_city(level) else {"o"})
        spare = free_blocks(kinds, set(nodes))

        def dist(b):
            x, z = node_xz(b[0])
            return (x - centre[0]) ** 2 + (z - centre[1]) ** 2
        spare.sort(key=dist)
        chosen += spare[:2 - len(chosen)]
    loops = []
    for n, block in enumerate(chosen):
        cars = range(FIRST_LOOP_CARS) if n == 0 else range(FIRST_LOOP_CARS, TRAFFIC)
        # Begin the loop at the corner that puts no car on or against the waiting bus.
        for turn in range(4):
            loop = loop_round(block[turn:] + block[:turn])
            if all(math.dist(point_along(loop, car_start(i)), bus_start) >= BUS_CLEARANCE for i in cars):
                break
        else:
            raise ValueError(f"level {level}: every start of traffic loop {n + 1} puts a car on the bus")
        loops.append(loop)
    return loops


# One level --------------------------------------------------------------------

def level_root(level, model_of):
    L = f"l{level}"
    kinds = ROUTES[level]
    legs = station_legs(level, kinds)
    nodes = route_nodes(level, legs[-1] + 1)
    lane = lane_points(nodes)
    f0, _ = frame(lane[0], lane[1])
    start = along(lane[0], lane[1], 12.0 / math.hypot(lane[1][0] - lane[0][0], lane[1][1] - lane[0][1]))
    root = (start[0] - f0[0] * 14.0, 7.0, start[1] - f0[1] * 14.0)

    def local(x, z, y=0.0):
        return (x - root[0], y - root[1], z - root[2])

    kids = [obj("Start", id=f"{L}start", pos=local(*start, 0.25), rot=(0, yaw(f0), 0))]
    zones, passengers, shelters, exits = [], [], [], []
    g = groups(level)
    for i, (kind, leg) in enumerate(zip(kinds, legs)):
        a, b = lane[leg], lane[leg + 1]
        f, rt = frame(a, b)
        mid = along(a, b, 0.5)
        edge = (mid[0] - f[0] * 6.0, mid[1] - f[1] * 6.0)   # where the bus's front enters
        drop = kind not in PICKS and kind != "Final"
        inactive = level == 15 and kind in ("Drop_2", "FinalDrop")
        zones.append(obj(f"Station {i + 1} {kind}", id=f"{L}zone{i}", tag=kind, active=False if inactive else None,
                         pos=local(*mid), rot=(0, yaw(f), 0), comps=[
                             collider((6.0, 3.0, 12.0), center=(0, 1.5, 0), trigger=True),
                             mesh(BOX, (5.0, 0.03, 12.0), "DropStation" if drop or kind == "Final" else "Station",
                                  center=(0, 0.06, 0), shadow=False)]))
        sh = (edge[0] + rt[0] * (CURB_STAND + 2.5), edge[1] + rt[1] * (CURB_STAND + 2.5))
        shelters.append(shelter(f"Shelter {i + 1}", local(*sh), yaw(f)))
        if drop:
            ex = (edge[0] - f[0] * 4.0 + rt[0] * 2.8, edge[1] - f[1] * 4.0 + rt[1] * 2.8)
            exits.append(obj(f"Exit {i + 1}", pos=local(*ex), rot=(0, yaw(f), 0), comps=[
                collider((2.0, 2.0, 10.0), center=(0, 1.0, 0), trigger=True), comp("DropPassengers")]))
        if kind in BOARDING:
            for j, s in enumerate(g[BOARDING[kind]]):
                back = 0.5 + 1.5 * j
                p = (edge[0] - f[0] * back + rt[0] * CURB_STAND, edge[1] - f[1] * back + rt[1] * CURB_STAND)
                m = model_of(level, s)
                passengers.append(prefab(f"Passenger_{MODELS[m]}", id=f"{L}p{s}", tag=f"Passenger_{s + 1}",
                                         pos=local(*p, 0.15), rot=(0, yaw((-rt[0], -rt[1])), 0)))
    if level not in (10, 20):
        # The link road leads off this level's ground: closed where the ground ends.
        t = 0.4 if is_city(level) else -0.4
        z = CITY_EDGE - t
        kids.append(obj("Road Closed", pos=local(0, 0), children=[
            barrier("Barrier", (LINK_GAP[0] - 0.5, z), (LINK_GAP[1] + 0.5, z), "Barrier")]))
    kids.append(obj("Stations", children=zones))
    kids.append(obj("Shelters", children=shelters))
    if exits:
        kids.append(obj("Exits", children=exits))
    kids.append(obj("Passengers", children=passengers))
    # The autopilot's line: along the lane through every station, a little past the last.
    last_leg = legs[-1]
    tail = along(lane[last_leg], lane[last_leg + 1], 0.9)
    route_pts = [start] + lane[1:last_leg + 1] + [tail]
    kids.append(obj("Route", id=f"{L}route", pos=local(0, 0), comps=[
        comp("Path", points=[[p[0], 0, p[1]] for p in route_pts])]))
    # The city set's routes have lights; the off-road set's have none, even where level 20 starts in town.
    junctions = [(n, node_xz(n)) for n in nodes[1:last_leg + 1] if n[0] == "c"] if is_city(level) else []
    if junctions:
        kids.append(obj("Traffic Lights", children=lights.route_lights(L, junctions, local)))
    loops = traffic_loops(level, nodes, legs, start)
    kids.append(obj("PathManager", tag="PathManager", pos=local(0, 0), children=[
        obj(f"Traffic Path {i + 1}", comps=[comp("Path", points=[[p[0], 0, p[1]] for p in loop])])
        for i, loop in enumerate(loops)]))
    return obj(f"Level {level}", id=f"level{level}", active=False, pos=root, children=kids)


# The shelter's parts as drawn (node, box centre, box size), each on a
# collider of the same box: the roof, the glass back with its posts, the two
# front posts, the bench, the timetable, the bin and the stop's sign.
SHELTER_PARTS = [
    ("Roof", (0, 2.6, 0), (1.3, 0.12, 5.15)),
    ("Back", (0.5, 1.275, 0), (0.12, 2.55, 4.92)),
    ("Post_1", (-0.5, 1.275, 2.4), (0.12, 2.55, 0.12)),
    ("Post_2", (-0.5, 1.275, -2.4), (0.12, 2.55, 0.12)),
    ("Bench", (0.22, 0.245, 0), (0.45, 0.49, 3.2)),
    ("Timetable", (0, 1.45, 2.445), (0.8, 1.5, 0.09)),
    ("Bin", (-0.9, 0.48, -3.0), (0.55, 0.96, 0.55)),
    ("Sign", (-1.3, 1.475, 3.3), (0.1, 2.95, 0.7)),
]


def shelter(name, pos, heading):
    return prefab("Bus_Shelter", obj_name=name, pos=pos, rot=(0, heading, 0))


def shelter_prefab():
    """A roof on two posts with a glass back, its bench, timetable, bin and
    the stop's sign, each part as solid as it looks."""
    comps = []
    for node, centre, size in SHELTER_PARTS:
        comps += [models.model("stop.glb", f"Shelter_{node}", size, center=centre), collider(size, center=centre)]
    return obj("Shelter", comps=comps)


def model_of(level, slot):
    """Slot s is seated in seat trigger s; its model's seated figure sits there too."""
    if level % 2 == 0 and slot + SEATS < len(MODELS):
        return slot + SEATS
    return slot


# Scenery ------------------------------------------------------------------------

def city():
    lines = [-240.0 + CITY_STEP * i for i in range(CITY_N)]
    edge = CITY_EDGE
    streets, crossings, buildings = [], [], []
    for i, c in enumerate(lines):
        for axis in ("x", "z"):
            # Every street runs on to the barrier at the edge: no T-junction at the edge,
            # so the turns there have the room of any other.
            lo, hi = -edge + STREET / 2, edge - STREET / 2
            a, b = ((c, lo), (c, hi)) if axis == "x" else ((lo, c), (hi, c))
            n = f"{'North' if axis == 'x' else 'East'} Street {i + 1}"
            streets.append(road(n, a, b, STREET, "Asphalt", y=0.02))
    for x in lines:
        for z in lines:
            # The four crossings round the junction, drawn as one piece.
            crossings.append(obj("Crossing", pos=(x, 0.05, z), comps=[
                models.model("street.glb", "Junction_Crossings", (STREET + 10.0, 0.01, STREET + 10.0))]))
    k = 0
    for i in range(CITY_N - 1):
        for j in range(CITY_N - 1):
            cx, cz = lines[i] + CITY_STEP / 2, lines[j] + CITY_STEP / 2
            for dx, dz in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
                h = 8 + ((i * 7 + j * 3 + k) % 6) * 5
                k += 1
                buildings.append(obj(f"Building {k}", pos=(cx + dx * 14, 0, cz + dz * 14), comps=[
                    models.model("buildings.glb", f"Building_{k % 4 + 1}_{h}", (22, h, 22), center=(0, h / 2, 0),
                                 box_beyond=BUILDING_BOX_BEYOND),
                    collider((22, h, 22), center=(0, h / 2, 0))]))
    return obj("City", id="city", active=False, children=[
        ground("Ground", (2 * edge, 2 * edge)),
        obj("Edge Barriers", children=ring("Barrier", -edge, -edge, edge, edge, "Barrier",
                                           gaps=[("north", *LINK_GAP)])),
        obj("Pavements", children=plots_between(lines, lines, STREET, (-edge, -edge, edge, edge), "Concrete",
                                                kerb=PAVEMENT, kerb_material="Pavement", flare=CITY_FLARE,
                                                flare_material="Asphalt")),
        obj("Streets", children=streets),
        obj("Crossings", children=crossings), obj("Street Lines", children=street_lines(lines)),
        obj("Street Furniture", children=street_furniture(lines)), obj("Buildings", children=buildings)])


# At Low, blocks further off than this are drawn as plain boxes: past the
# first crossing or two their cornices and roofs are a few pixels.
BUILDING_BOX_BEYOND = 45.0


# Between the crossings of two neighbouring junctions.
LINES_LENGTH = CITY_STEP - 2 * (STREET / 2 + 4.0)


def street_lines(lines):
    out = []
    for c in lines:
        for a, b in zip(lines, lines[1:]):
            mid = (a + b) / 2
            for axis in ("x", "z"):
                pos, rot = ((c, 0.045, mid), None) if axis == "x" else ((mid, 0.045, c), (0, 90, 0))
                out.append(obj("Lines", pos=pos, rot=rot, comps=[
                    models.model("street.glb", f"Lines_{int(LINES_LENGTH)}", (STREET - 0.6, 0.01, LINES_LENGTH))]))
    return out


# Along each block side: lamps at the back of the pavement, and trees, a bench
# and a bin on the strip before the buildings, clear of where a level's stop
# may stand. Each piece stands on a collider (a tree's trunk
# reaching up into its crown), clear of the street and the pavement's walk.
BACK_OF_PAVEMENT = STREET / 2 + PAVEMENT + 0.4
STRIP = 2.0  # from the lamps to the strip's trees, bench and bin

# Per piece: where along the side's frame (its right away from the street),
# then each of its nodes with the box it draws and the collider under it
# (centre, size; None where the box is the collider).
LAMP = [("Lamp_Post", ((0, 3.0, 0), (0.26, 6.0, 0.26)), None),
        ("Lamp_Head", ((-0.675, 5.945, 0), (1.45, 0.21, 0.35)), None)]
# A bus stopped at a stop on this side faces +z: from 24 m behind the side's
# middle to 8 m ahead, its station cameras look down on the door and the
# kerb, so nothing stands there.
FURNITURE = [
    ((0.0, -28.0), LAMP),
    ((0.0, 13.0), LAMP),
    ((STRIP, -24.5), [("Tree_1", ((0, 2.85, 0), (3.6, 5.7, 3.4)), ((0, 2.1, 0), (0.3, 4.2, 0.3)))]),
    ((STRIP, 22.0), [("Tree_2", ((0.1, 3.2, 0), (3.0, 6.4, 3.4)), ((0, 2.1, 0), (0.3, 4.2, 0.3)))]),
    ((STRIP, 16.5), [("Bench", ((0.0125, 0.475, 0), (0.475, 0.95, 1.8)), None)]),
    ((STRIP, 18.3), [("Bin", ((0, 0.48, 0), (0.55, 0.96, 0.55)), None)]),
]


def furniture_piece(at, nodes):
    comps = []
    for node, (centre, size), solid in nodes:
        comps.append(models.model("furniture.glb", node, size, center=centre))
        c, sz = solid or (centre, size)
        comps.append(collider(sz, center=c))
    return obj(nodes[0][0].split("_")[0], pos=(at[0], 0, at[1]), comps=comps)


def street_furniture(lines):
    out = []
    for c in lines:
        for a, b in zip(lines, lines[1:]):
            mid = (a + b) / 2
            for axis in ("x", "z"):
                for side in (-1, 1):
                    out_dir = (side, 0.0) if axis == "x" else (0.0, side)
                    # The side's right is away from the street.
                    f = (0.0, 1.0) if axis == "x" else (1.0, 0.0)
                    if f[1] * out_dir[0] - f[0] * out_dir[1] < 0:
                        f = (-f[0], -f[1])
                    p = (c + side * BACK_OF_PAVEMENT, 0.0, mid) if axis == "x" else (mid, 0.0, c + side * BACK_OF_PAVEMENT)
                    out.append(prefab("Street_Block_Side", pos=p, rot=(0, yaw(f), 0)))
    return out


def block_side_prefab():
    return obj("Block Side", children=[furniture_piece(at, nodes) for at, nodes in FURNITURE])


def offroad():
    xs = [-300.0 + OFF_STEP * i for i in range(OFF_NX)]
    zs = [370.0 + OFF_STEP * j for j in range(OFF_NZ)]
    # Every track runs on to the fence at the edge, as the city's streets do; the
    # middle one meets the link road from the city there.
    x0, z0, x1, z1 = OFF_BOUNDS
    half = TRACK / 2
    tracks = [road(f"Track {i + 1}", (x, z0 + half), (x, z1 - half), TRACK, "Dirt") for i, x in enumerate(xs)]
    tracks += [road(f"Cross Track {j + 1}", (x0 + half, z), (x1 - half, z), TRACK, "Dirt") for j, z in enumerate(zs)]
    tracks.append(road("Link Road", (0, 240 + half), (0, z0 - half), TRACK, "Dirt"))
    trees, hills, k = [], [], 0
    for i in range(OFF_NX - 1):
        for j in range(OFF_NZ - 1):
            cx, cz = xs[i] + OFF_STEP / 2, zs[j] + OFF_STEP / 2
            hills.append(hill(f"Hill {i * 10 + j + 1}", (cx, cz), (50, 8 + (i + j) % 3 * 4, 44)))
            for t in range(6):
                ang = t * 1.05 + i + j
                k += 1
                trees.append(setpieces.tree(f"Tree {k}", (cx + math.cos(ang) * 32, 0, cz + math.sin(ang) * 32),
                                            height=5 + (k % 4), pine=(k // 4) % 2 == 1))
    return obj("Off-road", id="offroad", active=False, children=[
        obj("Terrain", pos=(0, -0.5, (z0 + z1) / 2), comps=[collider((x1 - x0, 1.0, z1 - z0))]),
        obj("Edge Fences", children=ring("Fence", x0, z0, x1, z1, "Bark", gaps=[("south", *LINK_GAP)],
                                                look=setpieces.fence("Bark"))),
        obj("Grass", children=plots_between(xs, zs, TRACK, OFF_BOUNDS, "Grass", flare=TRACK_FLARE,
                                            flare_material="Dirt")),
        obj("Dirt Roads", children=tracks), obj("Hills", children=hills), obj("Trees", children=trees)])


HILL_CELL = 2.0


def hill(name, centre, size):
    """A grassy mound, half an ellipsoid of `size` (x, height, z), felt as it is seen:
    a height grid over its footprint follows the mound's curve."""
    rx, h, rz = size[0] / 2, size[1] / 2, size[2] / 2
    cols, rows = int(math.ceil(2 * rx / HILL_CELL)) + 3, int(math.ceil(2 * rz / HILL_CELL)) + 3
    x0, z0 = -(cols - 1) * HILL_CELL / 2, -(rows - 1) * HILL_CELL / 2
    heights = []
    for r in range(rows):
        for c in range(cols):
            x, z = x0 + c * HILL_CELL, z0 + r * HILL_CELL
            inside = 1.0 - (x / rx) ** 2 - (z / rz) ** 2
            heights.append(round(h * math.sqrt(inside), 3) if inside > 0 else 0.0)
    return obj(name, pos=(centre[0], 0, centre[1]), comps=[setpieces.hill(size)], children=[
        obj("Ground", pos=(x0, 0, z0), comps=[comp("TerrainCollider", columns=cols, rows=rows, cellSize=HILL_CELL,
                                                   heights=heights)])])


def extras():
    def cars(name, id_, spots, paint):
        return obj(name, id=id_, active=False, children=[
            # Felt up to the top of the cabin, as it stands there to be seen.
            obj(f"Parked Car {i + 1}", pos=(x, 0, z), comps=[
                collider((CAR_WIDTH, CAR_R + CAR_HEIGHT - 0.1, CAR_LENGTH), center=(0, (CAR_R + CAR_HEIGHT + 0.1) / 2, 0))],
                children=models.car_visual(paint))
            for i, (x, z) in enumerate(spots)])

    def solid(shape, size, material, centre):
        # A round thing is felt as the box around it: small enough not to be noticed.
        return [mesh(shape, size, material, center=centre), collider(size, center=centre)]
    # Parked in the alleys between a block's buildings, off every street.
    spots = [(-200 + 80 * i, -200 + 80 * (i % 3) + 14) for i in range(6)]
    cones = [obj(f"Cone {i + 1}", pos=(-160 + 80 * (i % 5) + 40 + 8, 0, 120 + 80 * (i // 5) - 28),
                 comps=solid(CYLINDER, (0.4, 0.8, 0.4), "Danger", (0, 0.4, 0))) for i in range(10)]
    stalls = [obj(f"Stall {i + 1}", pos=(-120 + 80 * i, 0, 40 + 27),
                  comps=solid(BOX, (4, 2.5, 3), f"Cloth_{i % 6 + 1}", (0, 1.25, 0))) for i in range(4)]
    bales = [obj(f"Hay Bale {i + 1}", pos=(-250 + 100 * i, 0, 420 + 22),
                 comps=solid(CYLINDER, (2, 1.5, 2), "Sand", (0, 0.75, 0))) for i in range(6)]
    signs = [obj(f"Sign {i + 1}", pos=(-250 + 100 * i + 20, 0, 520 + 20),
                 comps=solid(BOX, (0.2, 2.5, 0.2), "Bark", (0, 1.25, 0)) + solid(BOX, (1.5, 0.8, 0.1), "Chrome",
                                                                              (0, 2.5, 0)))
             for i in range(6)]
    return [cars("Extra Parked Cars", "extra1", spots, "CarGrey"),
            obj("Extra Roadworks", id="extra2", active=False, children=cones),
            obj("Extra Market", id="extra3", active=False, children=stalls + bales),
            obj("Off-road Signs", id="offroadExtras", active=False, children=signs)]


# Screens ------------------------------------------------------------------------

def gameplay_ui():
    gp = "GamePlayManager"
    hud = obj("HUD", id="hud", children=[
        image("Clock", (W / 2, 45), (220, 70), (0.05, 0.07, 0.1, 0.7), children=[
            text("Time", (0, 0), (200, 60), "00:00", id="timeText", size=40)]),
        text("Tip", (W / 2, 120), (900, 50), "Stop in the blue zones to pick passengers up, the orange ones to let them off.",
             id="tipText", size=26),
        button("Pause", (W - 70, 50), "||", [bind("manager", gp, "Pause")], extent=(90, 80)),
        # Wide enough for the front end's "Music: Off".
        button("Music", (W - 210, 50), "Music", [bind("manager", gp, "changeSound")], extent=(180, 80), color=BACK),
    ])

    # Opaque: the clock's own "Time is up" overlay stays up underneath.
    shut = (0.05, 0.07, 0.1, 1)

    def end_panel(id_, title, message, extra_buttons=()):
        return panel(title, id=id_, active=False, switch=False, color=shut, children=[
            text("Title", (0, -120), (800, 80), title.upper(), size=56),
            text("Message", (0, -40), (900, 50), message, size=30),
            *extra_buttons,
            button("Retry", (-200, 80), "Retry", [bind("manager", gp, "Restart")], extent=(240, 80)),
            button("Home", (200, 80), "Home", [bind("manager", gp, "Home")], extent=(240, 80), color=BACK)])

    complete = panel("Level Complete", id="completePanel", active=False, switch=False, color=shut, children=[
        text("Title", (0, -150), (800, 80), "LEVEL COMPLETE", size=56),
        text("Message", (0, -60), (800, 50), "Every passenger got where they were going.", size=30),
        button("Replay", (-300, 100), "Replay", [bind("manager", gp, "Restart")], extent=(240, 80), color=BACK),
        button("Next", (0, 100), "Next", [bind("manager", gp, "Next")], extent=(240, 80)),
        button("Home", (300, 100), "Home", [bind("manager", gp, "Home")], extent=(240, 80), color=BACK)])
    pause = panel("Pause", id="pausePanel", active=False, switch=False, color=DARK, children=[
        text("Title", (0, -200), (800, 80), "PAUSED", size=56),
        button("Resume", (-300, 150), "Resume", [bind("manager", gp, "Resume")], extent=(240, 80)),
        button("Restart", (0, 150), "Restart", [bind("manager", gp, "Restart")], extent=(240, 80), color=BACK),
        button("Home", (300, 150), "Home", [bind("manager", gp, "Home")], extent=(240, 80), color=BACK)])
    rate = image("Rate Prompt", (W / 2, 560), (620, 180), (0.1, 0.12, 0.16, 0.95), id="ratePanel", active=False,
                 children=[text("Message", (0, -45), (580, 60), "Enjoying the routes? Rate us!", size=30),
                           button("Rate", (-120, 40), "Rate", [bind("manager", gp, "Rate"),
                                                               bind("manager", gp, "OpenURL", LINKS["rateUs"])],
                                  extent=(200, 70)),
                           button("No", (120, 40), "Not now", [bind("manager", gp, "Noo")], extent=(200, 70),
                                  color=BACK)])
    loading = panel("Loading", id="loadOverlay", active=False, switch=False, color=(0.03, 0.04, 0.06, 0.9),
                    children=[text("Label", (0, 0), (600, 80), "Time is up", size=48)])
    return obj("Gameplay UI", id="gameUI", active=False, children=[
        hud, rate, loading, end_panel("timeUp", "Time Up", "The clock ran out before the last stop."),
        end_panel("failPanel", "Level Failed", "The bus left the road and was lost."), complete, pause])


def gameplay():
    objects = [
        obj("Sounds", children=[
            obj("Music", id="music", comps=[comp("AudioSource", clip="music", loop=True, playOnAwake=True, volume=0.6)]),
            obj("Door", id="doorSound", comps=[comp("AudioSource", clip="door")]),
            obj("Voice", id="voice", comps=[comp("AudioSource", clip="thankyou")]),
            obj("Clock Warning", id="clockSound", comps=[comp("AudioSource", clip="clockwarning")]),
        ]),
        # The rig follows the bus; the camera rides on it. Turning the camera about the
        # bus (the orbit after the last stop) moves it on the rig, so the follow
        # keeps the rig behind the bus and the orbit adds up frame after frame.
        obj("Camera Rig", id="camrig", pos=(0, 8, -20), comps=[
            comp("FollowCamera", targetTag="Player", distance=14.0, height=6.0)], children=[
            obj("Main Camera", id="maincam", comps=[comp("Camera", fieldOfView=60.0, farPlane=1500.0)])]),
        obj("Station Camera", id="stationcam", active=False, comps=[
            comp("Camera", fieldOfView=55.0, farPlane=1500.0), comp("Animator")]),
        obj("Sun", pos=(0, 100, 0), rot=(50, 30, 0)),
        city(), offroad(), *extras(),
    ]
    # The cars wait out of sight until the route controller starts them on the level's paths.
    cars = [prefab(f"TrafficCar_{i % len(CAR_PAINTS) + 1}", id=f"car{i + 1}", obj_name=f"Traffic Car {i + 1}",
                   pos=(-700 + 8 * i, 0, -700),
                   overrides={"": {"components": {"PathMover": {"startDistance": car_start(i)}}}})
            for i in range(TRAFFIC)]
    objects.append(obj("Traffic", children=cars))
    controller = {"mainCamera": "maincam", "otherCamera": "stationcam", "gameplayPanel": "hud",
                  "completePanel": "completePanel", "failPanel": "failPanel", "final_15": "l15zone3",
                  "drop_15": "l15zone2", "trafficVehicles": [f"car{i + 1}" for i in range(TRAFFIC)],
                  "doorOpenSound": "doorSound", "thanxSound": "voice", "gameplaySound": "music",
                  "stationNames": [f"station{i + 1}" for i in range(20)]}
    objects.append(obj("Buses", children=[
        prefab(f"Bus_{k + 1}", id=f"bus{k + 1}", active=False, overrides={"": {"components": {
            "PassengersController": controller}}}) for k in range(6)]))
    objects.append(obj("Levels", children=[level_root(n, model_of) for n in range(1, LEVELS + 1)]))
    # The manager's own trigger lies under the whole map: a bus that leaves the ground fails the level.
    objects.append(obj("Game Manager", id="manager", pos=(0, -40, 300), comps=[
        collider((3000, 10, 3000), trigger=True),
        comp("GamePlayManager", gameObj="gameUI", gameplayPanel="hud", failPanel="failPanel", city="city",
             offRoad="offroad", mainCamera="camrig", extra1="extra1", extra2="extra2", extra3="extra3",
             levels=[f"level{n}" for n in range(1, LEVELS + 1)], buses=[f"bus{k + 1}" for k in range(6)],
             startposition=[f"l{n}start" for n in range(1, LEVELS + 1)], skyboxOffroad="SkyOffroad",
             skyboxCity="SkyCity", gamePlayMusic="music", Loadingpause="tipText", pausepenal="pausePanel",
             ratepenal="ratePanel", secobj="offroadExtras")]))
    objects.append(obj("Level Clock", id="clock", comps=[
        comp("Timer", gameOverPanel="timeUp", gamePlayPanel="hud", loadpenal="loadOverlay", timeEndAudio="clockSound",
             Timetxt="timeText")]))
    objects.append(gameplay_ui())
    return {"skybox": "SkyCity", "objects": objects}


def prefabs():
    out = {f"Bus_{k + 1}": bus_prefab(k) for k in range(6)}
    for m, name in enumerate(MODELS):
        out[f"Passenger_{name}"] = passenger_prefab(m)
    for i, paint in enumerate(CAR_PAINTS):
        out[f"TrafficCar_{i + 1}"] = car_prefab(paint)
    out["Bus_Shelter"] = shelter_prefab()
    out["Street_Block_Side"] = block_side_prefab()
    return out
