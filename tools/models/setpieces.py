"""The off-road set, the free-drive course and the showroom, as node trees.

Each node is drawn by the scene object that already carries the thing's
collider, in that object's space, so the sizes here follow the boxes the
scenes give (tools/content). Many objects share one node, so every node is
kept to a few hundred triangles at most: the software renderer draws a tree
or a fence section a hundred times a frame.
"""

import math

from .glb import Material, Mesh, Node

# Shared with the game's palette: drawn in the scene's own material.
PAINT = Material("Paint", (0.8, 0.8, 0.8))
GRASS = Material("Grass", (0.33, 0.55, 0.25))
LEAVES = Material("Leaves", (0.2, 0.48, 0.2))
BARK = Material("Bark", (0.4, 0.28, 0.18))
ROCK = Material("Rock", (0.48, 0.46, 0.44))
CHROME = Material("Chrome", (0.75, 0.77, 0.8), metal=0.9, rough=0.3)
# The models' own.
NEEDLES = Material("Needles", (0.12, 0.33, 0.18))
TUFT = Material("Tuft", (0.45, 0.62, 0.26))
STONE = Material("Stone", (0.56, 0.54, 0.5))
MEADOW = Material("Meadow", (0.28, 0.48, 0.22))
POST_CAP = Material("PostCap", (0.22, 0.2, 0.18))
GATE_WHITE = Material("GateWhite", (0.95, 0.96, 0.94))
ARROW = Material("GateArrow", (1.0, 1.0, 0.95), emissive=(0.5, 0.5, 0.45))
COIN_RIM = Material("CoinRim", (0.85, 0.6, 0.08), metal=0.8, rough=0.35)
COIN_STAR = Material("CoinStar", (1.0, 0.93, 0.5), emissive=(0.25, 0.2, 0.05), metal=0.6, rough=0.3)
TILE = Material("Tile", (0.42, 0.44, 0.48))
STRIPE = Material("TableStripe", (0.22, 0.24, 0.28))
GLOW = Material("TableGlow", (0.6, 0.85, 1.0), emissive=(0.4, 0.6, 0.8))
STRIP_LAMP = Material("StripLamp", (0.95, 0.95, 0.9), emissive=(0.8, 0.8, 0.75))
DOOR = Material("GarageDoor", (0.3, 0.32, 0.36))
BAND = Material("WallBand", (0.95, 0.55, 0.12))
CHEQUER_DARK = Material("ChequerDark", (0.08, 0.08, 0.09))
CHEQUER_LIGHT = Material("ChequerLight", (0.95, 0.95, 0.93), emissive=(0.15, 0.15, 0.15))
RAMP_DECK = Material("RampDeck", (0.5, 0.36, 0.22))
RAMP_STRIPE = Material("RampStripe", (0.95, 0.6, 0.1), emissive=(0.15, 0.08, 0.0))


def _rand(seed):
    """The same numbers on every run, without the random module's versions."""
    state = [seed * 2654435761 % 4294967296 or 1]

    def nxt():
        state[0] = (state[0] * 1103515245 + 12345) % 2147483648
        return state[0] / 2147483648.0
    return nxt


def _facing(mesh, mat, tri, inside):
    """One flat-shaded triangle, turned to face away from `inside`."""
    a, b, c = tri
    e1 = [b[i] - a[i] for i in range(3)]
    e2 = [c[i] - a[i] for i in range(3)]
    n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
    mid = [(a[i] + b[i] + c[i]) / 3 - inside[i] for i in range(3)]
    if sum(n[i] * mid[i] for i in range(3)) < 0:
        b, c = c, b
        n = (-n[0], -n[1], -n[2])
    mesh.add(mat, [a, b, c], [n] * 3, [0, 1, 2])


def blob(mesh, mat, center, radii, seed, around=7, rings=4, rough=0.18, flat_bottom=False):
    """A lumpy low-poly ball: a crown of leaves or a stone."""
    rnd = _rand(seed)
    cx, cy, cz = center
    rows = []
    for j in range(rings + 1):
        t = math.pi * j / rings
        if flat_bottom and t > math.pi / 2:
            t = math.pi / 2
        row = []
        for i in range(around):
            a = 2 * math.pi * (i + 0.5 * (j % 2)) / around
            k = 1.0 + rough * (rnd() * 2 - 1) if 0 < j < rings else 1.0
            row.append((cx + radii[0] * k * math.sin(t) * math.cos(a), cy + radii[1] * k * math.cos(t),
                        cz + radii[2] * k * math.sin(t) * math.sin(a)))
        rows.append(row)
    inside = (cx, cy - (radii[1] * 0.3 if flat_bottom else 0.0), cz)
    for j in range(rings):
        for i in range(around):
            a, b = rows[j][i], rows[j][(i + 1) % around]
            c, d = rows[j + 1][i], rows[j + 1][(i + 1) % around]
            if j > 0:
                _facing(mesh, mat, (a, b, c), inside)
            if j < rings - 1 or flat_bottom:
                _facing(mesh, mat, (b, d, c), inside)


def prism(mesh, mat, base, top, r0, r1, sides, cap=True):
    """A tapered upright prism from height `base` to `top` (a trunk, a cone when r1 is 0)."""
    ring = [(math.cos(2 * math.pi * i / sides), math.sin(2 * math.pi * i / sides)) for i in range(sides)]
    for i in range(sides):
        (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % sides]
        a, b = (r0 * c0, base, r0 * s0), (r0 * c1, base, r0 * s1)
        c, d = (r1 * c0, top, r1 * s0), (r1 * c1, top, r1 * s1)
        axis = (0.0, (base + top) / 2, 0.0)
        _facing(mesh, mat, (a, b, c), axis)
        if r1 > 1e-6:
            _facing(mesh, mat, (b, d, c), axis)
            if cap:
                _facing(mesh, mat, (c, d, (0.0, top, 0.0)), (0.0, top - 1.0, 0.0))
        if r0 > 1e-6 and cap is None:
            _facing(mesh, mat, (a, b, (0.0, base, 0.0)), (0.0, base + 1.0, 0.0))


def tufts(mesh, spots, height=0.45, width=0.7):
    """Grass as a few crossed quads, both faces, so it shows from every side."""
    for x, z, turn in spots:
        for k in range(2):
            a = turn + k * math.pi / 2
            dx, dz = math.cos(a) * width / 2, math.sin(a) * width / 2
            pts = [(x - dx, 0.0, z - dz), (x + dx, 0.0, z + dz), (x + dx * 0.6, height, z + dz * 0.6),
                   (x - dx * 0.6, height, z - dz * 0.6)]
            nrm = (-math.sin(a), 0.0, math.cos(a))
            mesh.facing_quad(TUFT, pts, nrm)
            mesh.facing_quad(TUFT, pts, (-nrm[0], 0.0, -nrm[2]))


# Off-road ---------------------------------------------------------------------

TREE_HEIGHTS = (5, 6, 7, 8)


def broadleaf(h):
    m = Mesh()
    prism(m, BARK, 0.0, h * 0.62, 0.3, 0.16, 5)
    crown = h * 0.7
    blob(m, LEAVES, (0, crown, 0), (h * 0.24, h * 0.22, h * 0.24), seed=h, around=6)
    blob(m, LEAVES, (h * 0.13, crown + h * 0.12, -h * 0.05), (h * 0.16, h * 0.15, h * 0.16), seed=h + 10,
         around=5, rings=3)
    tufts(m, [(0.6, 0.2, 0.3), (-0.5, 0.5, 1.6)])
    return m


def pine(h):
    m = Mesh()
    prism(m, BARK, 0.0, h * 0.35, 0.26, 0.2, 6)
    # Three tiers, each narrower and higher, overlapping like branches.
    for k, (lo, hi, r) in enumerate(((0.25, 0.62, 0.3), (0.45, 0.82, 0.23), (0.65, 1.0, 0.15))):
        prism(m, NEEDLES, h * lo, h * hi, h * r, 0.0, 7, cap=None)
    tufts(m, [(0.55, -0.3, 0.7)])
    return m


def fence(length=20.0, height=1.2, thickness=0.8):
    """A post-and-rail section along z, rails on both faces, as wide as its barrier."""
    m = Mesh()
    # Posts at the ends and the middle; each rail shows its outer face and its top.
    posts = 2
    for i in range(posts + 1):
        z = -length / 2 + length * i / posts
        m.box(PAINT, (0, height / 2, z), (0.24, height, 0.24), faces="xXzZY")
    for y in (0.45, 1.05):
        for side in (1, -1):
            m.box(PAINT, (side * (thickness / 2 - 0.06), y, 0), (0.1, 0.2, length), faces=("X" if side > 0 else "x") + "Y")
    return m


def hill(size):
    """The top half of an ellipsoid, the curve the mound's height grid follows."""
    rx, h, rz = size[0] / 2, size[1] / 2, size[2] / 2
    m = Mesh()
    around, rings = 16, 5
    for mat, j0, j1 in ((GRASS, 0, rings - 1), (MEADOW, rings - 1, rings)):
        pts, nors, idx = [], [], []
        for j in range(j0, j1 + 1):
            t = (math.pi / 2) * j / rings
            for i in range(around + 1):
                a = 2 * math.pi * i / around
                x, y, z = rx * math.sin(t) * math.cos(a), h * math.cos(t), rz * math.sin(t) * math.sin(a)
                pts.append((x, y, z))
                nors.append((x / (rx * rx), y / (h * h), z / (rz * rz)))
        w = around + 1
        for j in range(j1 - j0):
            for i in range(around):
                a0 = j * w + i
                if j + j0 == 0:
                    idx += [a0, a0 + w + 1, a0 + w]
                else:
                    idx += [a0, a0 + 1, a0 + w + 1, a0, a0 + w + 1, a0 + w]
        m.add(mat, pts, nors, idx)
    return m


def boulder():
    m = Mesh()
    blob(m, PAINT, (0, 0, 0), (1.3, 1.2, 1.3), seed=7, around=8, rings=6, rough=0.14)
    blob(m, STONE, (0.5, 0.55, -0.35), (0.55, 0.45, 0.5), seed=8, around=5, rings=3)
    return m


def lip(length=36.0, width=0.4, height=0.3, x=4.0):
    """A cliff edge's row of stones, on its lip's line."""
    m = Mesh()
    n = 9
    for i in range(n):
        z = -length / 2 + length * (i + 0.5) / n
        mat = PAINT if i % 3 else STONE
        blob(m, mat, (x, 0.0, z), (width * 0.6, height, length / n * 0.6), seed=30 + i, around=5, rings=2,
             rough=0.15, flat_bottom=True)
    return m


def offroad():
    nodes = [Node(f"Tree_{h}", mesh=broadleaf(h)) for h in TREE_HEIGHTS]
    nodes += [Node(f"Pine_{h}", mesh=pine(h)) for h in TREE_HEIGHTS]
    nodes.append(Node("Fence", mesh=fence()))
    nodes += [Node(f"Hill_{h}", mesh=hill((50, h, 44))) for h in (8, 12, 16)]
    nodes.append(Node("Boulder", mesh=boulder()))
    nodes.append(Node("Lip", mesh=lip()))
    return nodes


# Free drive -----------------------------------------------------------------------

def gate_post(side, road=10.0):
    """A striped post, on its collider box: `side` +1 right, -1 left."""
    m = Mesh()
    px = road / 2 + 0.5
    m.box(POST_CAP, (side * px, 0.1, 0), (0.7, 0.2, 0.7), faces="xXzZY")
    for k in range(5):
        m.box(GATE_WHITE if k % 2 else PAINT, (side * px, 0.2 + k * 0.96 + 0.48, 0), (0.5, 0.96, 0.5),
              faces="xXzZ")
    return m


def gate_banner(road=10.0):
    """The banner over the road, with arrows, on its collider box."""
    m = Mesh()
    m.rounded_box(PAINT, (0, 5.0, 0), (road + 1.5, 0.6, 0.5), (0.1, 0.1, 0.1), seg=1)
    # Chevrons pointing the way on (+z) on both faces of the banner.
    for face in (1, -1):
        zf = face * 0.26
        for k in range(-2, 3):
            x0 = k * 1.6
            pts = [(x0 - 0.5, 5.2, zf), (x0 + 0.5, 5.2, zf), (x0 + 0.5, 4.8, zf), (x0 - 0.5, 4.8, zf)]
            m.facing_quad(ARROW, pts, (0, 0, face))
    return m


def coin(segments=12):
    """A coin standing in its face's space: axis along y, radius 0.5, 0.15 thick."""
    m = Mesh()
    r, hh = 0.5, 0.075
    ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments)) for i in range(segments)]
    for i in range(segments):
        (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
        m.facing_quad(COIN_RIM, [(r * c0, -hh, r * s0), (r * c1, -hh, r * s1), (r * c1, hh, r * s1),
                                 (r * c0, hh, r * s0)], ((c0 + c1) / 2, 0, (s0 + s1) / 2))
        for face in (1, -1):
            ri = r * 0.78
            # The raised rim, then the face a little below it.
            m.facing_quad(COIN_RIM, [(r * c0, face * hh, r * s0), (r * c1, face * hh, r * s1),
                                     (ri * c1, face * hh, ri * s1), (ri * c0, face * hh, ri * s0)], (0, face, 0))
            m.add(PAINT, [(0, face * hh * 0.7, 0), (ri * c0, face * hh * 0.7, ri * s0),
                          (ri * c1, face * hh * 0.7, ri * s1)], [(0, face, 0)] * 3,
                  [0, 2, 1] if face > 0 else [0, 1, 2])
    # A five-pointed star on each face.
    for face in (1, -1):
        y = face * hh * 0.85
        for k in range(5):
            a = math.pi / 2 + 2 * math.pi * k / 5
            tip = (0.3 * math.cos(a), y, 0.3 * math.sin(a))
            l = (0.12 * math.cos(a - math.pi / 5), y, 0.12 * math.sin(a - math.pi / 5))
            rr = (0.12 * math.cos(a + math.pi / 5), y, 0.12 * math.sin(a + math.pi / 5))
            for tri in ((tip, l, rr), ((0, y, 0), rr, l)):
                _facing(m, COIN_STAR, tri, (0, y - face, 0))
    return m


# The finish: taller posts and a deeper banner than a gate's, in chequers.
FINISH_HEIGHT = 6.0


def finish_post(side, road=10.0):
    """A post of the finish arch, on its collider box: `side` +1 right, -1 left."""
    m = Mesh()
    px = road / 2 + 0.6
    m.box(POST_CAP, (side * px, 0.1, 0), (0.9, 0.2, 0.9), faces="xXzZY")
    rows = 6
    h = (FINISH_HEIGHT - 0.2) / rows
    for k in range(rows):
        m.box(CHEQUER_LIGHT if k % 2 else CHEQUER_DARK, (side * px, 0.2 + k * h + h / 2, 0), (0.7, h, 0.7),
              faces="xXzZ")
    return m


def finish_banner(road=10.0):
    """The chequered banner across the top of the arch, on its collider box."""
    m = Mesh()
    width, top, depth = road + 1.9, FINISH_HEIGHT + 0.6, 0.6
    m.box(CHEQUER_DARK, (0, top - 0.6, 0), (width, 1.2, depth), faces="yYxX")
    cols, rows = 14, 2
    w, h = width / cols, 1.2 / rows
    for face in (1, -1):
        z = face * depth / 2
        for c in range(cols):
            for r in range(rows):
                x0, y0 = -width / 2 + c * w, top - 1.2 + r * h
                mat = CHEQUER_LIGHT if (c + r) % 2 else CHEQUER_DARK
                m.facing_quad(mat, [(x0, y0, z), (x0 + w, y0, z), (x0 + w, y0 + h, z), (x0, y0 + h, z)], (0, 0, face))
    return m


# A ramp beside the route: 6 wide, 10 long along +z, up to 1.5 at its far end.
RAMP = (6.0, 1.5, 10.0)


def ramp():
    """A wedge rising along +z, with stripes across its deck."""
    m = Mesh()
    w, h, l = RAMP
    x, z = w / 2, l / 2
    rise = (0.0, l, -h)  # the deck's normal, before normalising
    n = math.hypot(rise[1], rise[2])
    up = (0.0, rise[1] / n, rise[2] / n)
    bands = 5
    for k in range(bands):
        z0, z1 = -z + l * k / bands, -z + l * (k + 1) / bands
        y0, y1 = h * k / bands, h * (k + 1) / bands
        m.facing_quad(RAMP_STRIPE if k % 2 else RAMP_DECK, [(-x, y0, z0), (x, y0, z0), (x, y1, z1), (-x, y1, z1)], up)
    # The two sides and the back.
    for sx in (-x, x):
        _facing(m, RAMP_DECK, ((sx, 0, -z), (sx, 0, z), (sx, h, z)), (0, h / 3, z / 3))
    m.facing_quad(RAMP_DECK, [(-x, 0, z), (x, 0, z), (x, h, z), (-x, h, z)], (0, 0, 1))
    return m


def freedrive():
    return [Node("Gate_Post_L", mesh=gate_post(-1)), Node("Gate_Post_R", mesh=gate_post(1)),
            Node("Gate_Banner", mesh=gate_banner()), Node("Coin", mesh=coin()),
            Node("Finish_Post_L", mesh=finish_post(-1)), Node("Finish_Post_R", mesh=finish_post(1)),
            Node("Finish_Banner", mesh=finish_banner()), Node("Ramp", mesh=ramp())]


# The showroom -----------------------------------------------------------------------

def floor(size=60.0, tile=5.0):
    """Its top at y 0.5: the floor object is a metre-thick slab sunk half into the ground."""
    m = Mesh()
    h = size / 2
    m.quad(PAINT, (-h, 0.5, h), (h, 0.5, h), (h, 0.5, -h), (-h, 0.5, -h), normal=(0, 1, 0))
    n = int(size / tile)
    for i in range(n):
        for j in range(n):
            if (i + j) % 2:
                continue
            x0, z0 = -h + i * tile + 0.08, -h + j * tile + 0.08
            x1, z1 = x0 + tile - 0.16, z0 + tile - 0.16
            m.quad(TILE, (x0, 0.51, z1), (x1, 0.51, z1), (x1, 0.51, z0), (x0, 0.51, z0), normal=(0, 1, 0))
    return m


def turntable(radius=7.5, height=0.1, sectors=24):
    m = Mesh()
    hh = height / 2
    for i in range(sectors):
        a0, a1 = 2 * math.pi * i / sectors, 2 * math.pi * (i + 1) / sectors
        c0, s0, c1, s1 = math.cos(a0), math.sin(a0), math.cos(a1), math.sin(a1)
        ri = radius * 0.9
        mat = STRIPE if i % 2 else PAINT
        m.add(mat, [(0, hh, 0), (ri * c0, hh, ri * s0), (ri * c1, hh, ri * s1)], [(0, 1, 0)] * 3, [0, 2, 1])
        m.facing_quad(GLOW, [(ri * c0, hh, ri * s0), (ri * c1, hh, ri * s1), (radius * 0.94 * c1, hh, radius * 0.94 * s1),
                             (radius * 0.94 * c0, hh, radius * 0.94 * s0)], (0, 1, 0))
        m.facing_quad(CHROME, [(radius * 0.94 * c0, hh, radius * 0.94 * s0), (radius * 0.94 * c1, hh, radius * 0.94 * s1),
                               (radius * c1, hh, radius * s1), (radius * c0, hh, radius * s0)], (0, 1, 0))
        m.facing_quad(CHROME, [(radius * c0, -hh, radius * s0), (radius * c1, -hh, radius * s1),
                               (radius * c1, hh, radius * s1), (radius * c0, hh, radius * s0)],
                      (math.cos((a0 + a1) / 2), 0, math.sin((a0 + a1) / 2)))
    return m


def back_wall(width=60.0, height=12.0, thick=0.5):
    """The wall behind the turntable, seen from the camera's side (-z)."""
    m = Mesh()
    hw, hh, f = width / 2, height / 2, -thick / 2
    m.box(PAINT, (0, 0, 0), (width, height, thick), faces="zYxX")
    # An orange band at eye height, lamp strips above, a roller door each side.
    m.box(BAND, (0, -hh + 3.2, f - 0.02), (width, 0.5, 0.04), faces="zY")
    for x in range(-27, 28, 6):
        m.box(STRIP_LAMP, (x, hh - 1.2, f - 0.03), (3.2, 0.18, 0.06), faces="zy")
    for side in (1, -1):
        cx = side * 13.0
        m.box(POST_CAP, (cx, -hh + 2.6, f - 0.03), (7.4, 5.4, 0.06), faces="z")
        for k in range(9):
            m.box(DOOR, (cx, -hh + 0.3 + k * 0.55, f - 0.07), (7.0, 0.45, 0.04), faces="zY")
    return m


def showroom():
    return [Node("Floor", mesh=floor()), Node("Turntable", mesh=turntable()), Node("Back Wall", mesh=back_wall())]
