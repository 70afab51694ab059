"""The city's buildings, bus stops, street lines and street furniture, and the
pictures they wear.

The buildings are boxes whose sides repeat one bay of one floor from a small
picture, so a tower shows every window for a dozen triangles. Models stand on
the ground at their origin; forward is +z, right is +x, up is +y. Their sizes
match the scenes' colliders, which stay the simple shapes the physics needs.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from content import gameplay  # noqa: E402

from .glb import Material, Mesh, Node  # noqa: E402
from .png import write_png  # noqa: E402

TEX = "../textures/"

# The four building styles: wall colour (the plain look, were the picture
# missing), window shape in the bay (x0, y0, x1, y1 of 64), shop fascia colour.
STYLES = [
    ((0.78, 0.7, 0.6), (16, 14, 48, 50), (0.55, 0.12, 0.1)),
    ((0.6, 0.64, 0.7), (4, 10, 60, 46), (0.1, 0.3, 0.5)),
    ((0.7, 0.5, 0.42), (20, 12, 44, 52), (0.15, 0.4, 0.2)),
    ((0.85, 0.83, 0.76), (10, 16, 54, 48), (0.6, 0.45, 0.1)),
]
FOOTPRINT = 22.0
HEIGHTS = [8 + 5 * k for k in range(6)]
GROUND_FLOOR = 4.0
BAYS = 6


def _noise(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h >> 8) & 0xFF) / 255.0


def _over(base, want):
    """The texel that, times the plain colour `base`, shows `want`."""
    return tuple(min(1.0, w / max(b, 1e-3)) for w, b in zip(want, base)) + (1.0,)


def facade_pixel(k):
    wall, (x0, y0, x1, y1), _ = STYLES[k]

    def px(x, y):
        n = 0.94 + 0.06 * _noise(x, y, k)
        if x0 - 2 <= x < x1 + 2 and y1 <= y < y1 + 3:  # the sill
            return _over(wall, (0.9, 0.9, 0.88))
        if x0 <= x < x1 and y0 <= y < y1:
            if x0 + 2 <= x < x1 - 2 and y0 + 2 <= y < y1 - 2 and (x - x0) % 16 not in (0, 1) or k == 1:
                # Glass: the sky's light at the top, darker down the pane.
                t = (y - y0) / max(1, y1 - y0)
                return _over(wall, (0.42 - 0.2 * t, 0.5 - 0.2 * t, 0.6 - 0.18 * t))
            return _over(wall, (0.92, 0.92, 0.9))  # frame and glazing bars
        return (n, n, n, 1.0)
    return px


def shop_pixel(x, y):
    """Four bands of one bay each (128 x 64): fascia, shop window, door."""
    k, y = y // 64, y % 64
    wall, _, fascia = STYLES[k]
    if y < 12:
        stripe = 0.85 + 0.15 * ((x // 6) % 2)
        return _over(wall, tuple(c * stripe for c in fascia))
    if y >= 60:
        return _over(wall, (0.3, 0.3, 0.32))  # the plinth
    if 96 <= x < 120 and y >= 20:
        return _over(wall, (0.35, 0.22, 0.12) if not (99 <= x < 117 and 24 <= y < 50) else (0.3, 0.38, 0.45))
    if 8 <= x < 88 and 16 <= y < 56:
        if x in (47, 48):
            return _over(wall, (0.15, 0.15, 0.15))
        t = (y - 16) / 40
        return _over(wall, (0.5 - 0.25 * t, 0.55 - 0.22 * t, 0.6 - 0.2 * t))
    n = 0.9 + 0.08 * _noise(x, y, 9)
    return (n, n, n, 1.0)


def street_pixel(x, y):
    """The street atlas (64 x 128): a zebra stripe and its gap across the top
    half, repeating along the crossing; the stop's sign below."""
    if y < 64:
        white = 8 <= x < 40 and 2 <= y < 62
        return (0.95, 0.95, 0.92, 1.0) if white else (0.22, 0.22, 0.24, 1.0)
    # A white disc ringed in green with a bus's shape on it.
    cx, cy = 32 - 0.5, 96 - 0.5
    r = math.hypot(x - cx, y - cy)
    if r > 30:
        return (0.95, 0.95, 0.95, 1.0)
    if r > 26:
        return (0.1, 0.45, 0.2, 1.0)
    bus = 16 <= x < 48 and 84 <= y < 104 and not (20 <= x < 44 and 87 <= y < 94 and (x - 20) % 6 < 4)
    wheel = any(math.hypot(x - wx, y - 104) < 3.5 for wx in (22, 42))
    return (0.1, 0.45, 0.2, 1.0) if bus or wheel else (0.95, 0.95, 0.95, 1.0)


def poster_pixel(x, y):
    """The shelter's timetable panel (32 x 64): a header and rows of times."""
    if y < 10:
        return (0.1, 0.45, 0.2, 1.0)
    if 4 <= x < 28 and y % 6 < 2 and y < 58:
        return (0.25, 0.25, 0.28, 1.0)
    return (0.96, 0.96, 0.93, 1.0)


def write_textures(out):
    os.makedirs(out, exist_ok=True)
    for k in range(len(STYLES)):
        write_png(os.path.join(out, f"facade{k + 1}.png"), 64, 64, facade_pixel(k))
    write_png(os.path.join(out, "shopfronts.png"), 128, 256, shop_pixel)
    write_png(os.path.join(out, "street.png"), 64, 128, street_pixel)
    write_png(os.path.join(out, "timetable.png"), 32, 64, poster_pixel)


FACADES = [Material(f"Facade_{k + 1}", STYLES[k][0], texture=f"{TEX}facade{k + 1}.png") for k in range(len(STYLES))]
SHOPS = [Material(f"Shopfront_{k + 1}", STYLES[k][0], texture=f"{TEX}shopfronts.png") for k in range(len(STYLES))]
CORNICE = [Material(f"Cornice_{k + 1}", tuple(c * 0.8 for c in STYLES[k][0])) for k in range(len(STYLES))]
ROOF = Material("Roof_Tar", (0.3, 0.3, 0.32))
PLANT = Material("Roof_Plant", (0.55, 0.56, 0.58))
AWNING = [Material(f"Awning_{k + 1}", STYLES[k][2]) for k in range(len(STYLES))]
STREET = Material("Street_Zebra", (1.0, 1.0, 1.0), texture=f"{TEX}street.png")
LINE = Material("Street_Line", (0.95, 0.95, 0.92))
STOP_SIGN = Material("Stop_Sign", (1.0, 1.0, 1.0), texture=f"{TEX}street.png", emissive=(0.1, 0.1, 0.1))
TIMETABLE = Material("Timetable", (1.0, 1.0, 1.0), texture=f"{TEX}timetable.png", emissive=(0.15, 0.15, 0.15))
FRAME = Material("Shelter_Frame", (0.25, 0.35, 0.5), metal=0.6, rough=0.4)
GLASS = Material("Shelter_Glass", (0.6, 0.75, 0.8, 0.35))
STEEL = Material("Street_Steel", (0.35, 0.37, 0.4), metal=0.7, rough=0.4)
LAMP = Material("Lamp_Glow", (1.0, 0.95, 0.8), emissive=(0.6, 0.55, 0.4))
WOOD = Material("Bench_Wood", (0.55, 0.36, 0.2))
BIN = Material("Bin_Green", (0.15, 0.35, 0.2))
BARK = Material("Tree_Bark", (0.35, 0.25, 0.17))
LEAVES = [Material("Tree_Leaves", (0.24, 0.5, 0.22)), Material("Tree_Leaves_Dark", (0.18, 0.4, 0.2))]


def _quad(mesh, mat, pts, n, uvs=None):
    """A quad showing towards `n`, its corners (and their uvs) turned round if they run the other way."""
    a, b, _, d = pts
    e1 = [b[i] - a[i] for i in range(3)]
    e2 = [d[i] - a[i] for i in range(3)]
    f = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
    if sum(f[i] * n[i] for i in range(3)) < 0:
        pts = [pts[0], pts[3], pts[2], pts[1]]
        uvs = [uvs[0], uvs[3], uvs[2], uvs[1]] if uvs else None
    mesh.quad(mat, *pts, normal=n, uvs=uvs)


def _side(mesh, mat, axis_u, sign, half, y0, y1, u_rep, v0, v1):
    """One side of a square footprint `half` wide each way, facing `sign` along
    x (axis_u 'z') or z, from height y0 to y1; v runs from the picture's top
    row at y1 down to v1 at y0."""
    if axis_u == "z":
        x = sign * half
        pts = [(x, y0, -half), (x, y0, half), (x, y1, half), (x, y1, -half)]
        n = (float(sign), 0.0, 0.0)
    else:
        z = sign * half
        pts = [(half, y0, z), (-half, y0, z), (-half, y1, z), (half, y1, z)]
        n = (0.0, 0.0, float(sign))
    _quad(mesh, mat, pts, n, [(0, v1), (u_rep, v1), (u_rep, v0), (0, v0)])


def building(style, height):
    m = Mesh()
    half = FOOTPRINT / 2
    floors = max(1, round((height - GROUND_FLOOR) / 3.2))
    for axis, sign in (("z", 1), ("z", -1), ("x", 1), ("x", -1)):
        _side(m, SHOPS[style], axis, sign, half, 0.0, GROUND_FLOOR, 4.0, style / 4, (style + 1) / 4)
        _side(m, FACADES[style], axis, sign, half, GROUND_FLOOR, height, BAYS, 0.0, float(floors))
    # The cornice round the top and the flat roof behind it.
    m.box(CORNICE[style], (0, height + 0.25, 0), (FOOTPRINT + 0.5, 0.5, FOOTPRINT + 0.5), faces="xXzZ")
    m.box(ROOF, (0, height + 0.5, 0), (FOOTPRINT + 0.5, 0.001, FOOTPRINT + 0.5), faces="Y")
    # Awnings over the shop windows on the two street sides the blocks show most.
    if style in (0, 2):
        for sign in (1, -1):
            d = sign * (half + 0.8)
            m.facing_quad(AWNING[style], [(-half + 0.5, 3.6, sign * half), (half - 0.5, 3.6, sign * half),
                                          (half - 0.5, 3.1, d), (-half + 0.5, 3.1, d)], (0.0, 0.85, sign * 0.5))
    # Something on the roof: lift housing or plant, by style.
    w = 3.0 + style
    m.box(PLANT, ((style - 1.5) * 2.0, height + 0.5 + 1.0, 1.5 - style), (w, 2.0, 3.0), faces="xXzZY")
    return Node(f"Building_{style + 1}_{height}", mesh=m)


def shelter():
    """Sits on the scenes' shelter colliders: roof 1.2 x 0.1 x 5 at 2.6, the
    glass back at x 0.5, posts at x -0.5, z +-2.4. Each part is a node of its
    own, so that each is measured against the collider under it."""
    roof, back, bench, table, sign = Mesh(), Mesh(), Mesh(), Mesh(), Mesh()
    posts = [Mesh(), Mesh()]
    roof.box(FRAME, (0, 2.6, 0), (1.3, 0.12, 5.15))
    back.box(GLASS, (0.5, 1.3, 0), (0.06, 2.4, 4.7))
    for post, z in zip(posts, (2.4, -2.4)):
        post.box(FRAME, (-0.5, 1.275, z), (0.12, 2.55, 0.12), faces="xXzZ")
        back.box(FRAME, (0.5, 1.275, z), (0.12, 2.55, 0.12), faces="xXzZ")
    # The bench against the glass and the timetable at the end.
    bench.box(WOOD, (0.22, 0.46, 0), (0.45, 0.06, 3.2))
    for z in (1.4, -1.4):
        bench.box(STEEL, (0.22, 0.22, z), (0.06, 0.44, 0.06), faces="xXzZ")
    table.box(FRAME, (0.0, 1.45, 2.45), (0.8, 1.5, 0.08), faces="xXzZ")
    _quad(table, TIMETABLE, [(0.36, 0.75, 2.40), (-0.36, 0.75, 2.40), (-0.36, 2.15, 2.40), (0.36, 2.15, 2.40)],
          (0.0, 0.0, -1.0), [(0, 1), (1, 1), (1, 0), (0, 0)])
    bin_ = Mesh()
    _merge(bin_, litter_bin(), (-0.9, 0, -3.0))
    # The stop's sign on its pole, ahead of the shelter by the kerb.
    sign.box(STEEL, (-1.3, 1.4, 3.3), (0.09, 2.8, 0.09), faces="xXzZ")
    for side in (1, -1):
        x = -1.3 + side * 0.05
        a, b = (x, 2.25, 3.3 - 0.35 * side), (x, 2.25, 3.3 + 0.35 * side)
        _quad(sign, STOP_SIGN, [a, b, (x, 2.95, 3.3 + 0.35 * side), (x, 2.95, 3.3 - 0.35 * side)],
              (float(side), 0.0, 0.0), [(0, 1), (1, 1), (1, 0.5), (0, 0.5)])
    parts = [("Roof", roof), ("Back", back), ("Post_1", posts[0]), ("Post_2", posts[1]), ("Bench", bench),
             ("Timetable", table), ("Bin", bin_), ("Sign", sign)]
    return Node("Shelter", children=[Node(f"Shelter_{n}", mesh=m) for n, m in parts])


def street_lines(length):
    """A street's dashed centre line and its two edge lines, `length` along z."""
    m = Mesh()
    h = length / 2
    w = gameplay.STREET / 2 - 0.4
    up = (0.0, 1.0, 0.0)
    dashes = int(length // 9)
    start = -dashes * 9 / 2 + 1.5
    for k in range(dashes):
        z = start + 9 * k
        _quad(m, LINE, [(-0.12, 0, z), (-0.12, 0, z + 4.5), (0.12, 0, z + 4.5), (0.12, 0, z)], up)
    for x in (-w, w):
        _quad(m, LINE, [(x - 0.1, 0, -h), (x - 0.1, 0, h), (x + 0.1, 0, h), (x + 0.1, 0, -h)], up)
    return Node(f"Lines_{int(length)}", mesh=m)


def crossing():
    """A zebra crossing across the street (x), 3 deep (z): one stripe and gap
    of the picture to every metre."""
    m = Mesh()
    hx, hz = gameplay.STREET / 2, 1.5
    _quad(m, STREET, [(-hx, 0, -hz), (-hx, 0, hz), (hx, 0, hz), (hx, 0, -hz)], (0.0, 1.0, 0.0),
          [(0, 0.5), (0, 0.0), (gameplay.STREET, 0.0), (gameplay.STREET, 0.5)])
    return Node("Crossing", mesh=m)


def junction_crossings():
    """The four zebra crossings round a junction, one piece."""
    m = Mesh()
    d = gameplay.STREET / 2 + 2.5
    one = crossing()
    for at, turn in (((0, 0, d), False), ((0, 0, -d), False), ((d, 0, 0), True), ((-d, 0, 0), True)):
        _merge(m, one, at, turn)
    return Node("Junction_Crossings", mesh=m)


def lamp():
    """A post and the head on its arm reaching over the street (-x), each a
    node over a collider of its own."""
    post, head = Mesh(), Mesh()
    post.box(STEEL, (0, 3.0, 0), (0.14, 6.0, 0.14), faces="xXzZ")
    post.box(STEEL, (0, 0.3, 0), (0.26, 0.6, 0.26), faces="xXzZY")
    head.box(STEEL, (-0.6, 6.0, 0), (1.3, 0.1, 0.1))
    head.box(LAMP, (-1.1, 5.9, 0), (0.6, 0.12, 0.35), faces="xXyzZ")
    return Node("Lamp", children=[Node("Lamp_Post", mesh=post), Node("Lamp_Head", mesh=head)])


def bench():
    m = Mesh()
    m.box(WOOD, (0, 0.45, 0), (0.45, 0.06, 1.8))
    m.box(WOOD, (0.22, 0.75, 0), (0.06, 0.4, 1.8))
    for z in (0.75, -0.75):
        m.box(STEEL, (0.05, 0.22, z), (0.4, 0.44, 0.06), faces="xXzZ")
    return Node("Bench", mesh=m)


def litter_bin():
    m = Mesh()
    m.box(BIN, (0, 0.45, 0), (0.5, 0.9, 0.5), faces="xXzZY")
    m.box(STEEL, (0, 0.93, 0), (0.55, 0.06, 0.55), faces="xXzZY")
    return Node("Bin", mesh=m)


def tree(k):
    m = Mesh()
    m.box(BARK, (0, 1.5, 0), (0.3, 3.0, 0.3), faces="xXzZ")
    m.rounded_box(LEAVES[k % 2], (0.1 * k, 4.2 + 0.4 * k, 0), (3.6 - 0.6 * k, 3.0 + 0.6 * k, 3.4), 1.2, seg=1)
    return Node(f"Tree_{k + 1}", mesh=m)


def _merge(into, node, at, turn=False):
    """Copies `node`'s mesh into `into`, moved by `at`; `turn` swings it a
    quarter round so that what reached along -z reaches along -x."""
    for name, (pos, nor, idx) in node.mesh.parts.items():
        mat = node.mesh.materials[name]
        if turn:
            pos = [(p[2], p[1], -p[0]) for p in pos]
            nor = [(n[2], n[1], -n[0]) for n in nor]
        into.add(mat, [(p[0] + at[0], p[1] + at[1], p[2] + at[2]) for p in pos], nor, idx,
                 node.mesh.uvs.get(name))


def models():
    out = {"buildings.glb": [building(s, h) for s in range(len(STYLES)) for h in HEIGHTS],
           "stop.glb": [shelter()],
           "street.glb": [street_lines(gameplay.CITY_STEP - 2 * (gameplay.STREET / 2 + 4.0)), crossing(),
                           junction_crossings()],
           "furniture.glb": [lamp(), bench(), litter_bin(), tree(0), tree(1)]}
    return out
