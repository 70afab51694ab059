"""Builders for the scene file format (docs/scene-format.md).

Objects are plain dicts in the file's own shape, so what the generator writes
is what the loader reads; the helpers only keep the call sites short.
"""

BOX, CYLINDER, SPHERE, PLANE, CAPSULE = 0, 1, 2, 3, 4


def _num(v):
    """Rounds floats so the files stay stable and readable."""
    if isinstance(v, float):
        r = round(v, 3)
        return int(r) if r == int(r) else r
    return v


def vec(v):
    return [_num(float(x)) for x in v]


def _place(o, tag, active, pos, rot):
    """Tag, activation and local pose, shared by objects and prefab instances."""
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None and any(pos):
        o["position"] = vec(pos)
    if rot is not None and any(rot):
        o["rotation"] = vec(rot)


def obj(name, *, id=None, tag=None, active=None, pos=None, rot=None, scale=None,
        comps=None, children=None):
    o = {}
    if id is not None:
        o["id"] = id
    o["name"] = name
    _place(o, tag, active, pos, rot)
    if scale is not None:
        o["scale"] = vec(scale)
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    for k, v in fields.items():
        if v is None:
            continue
        c[k] = _clean(v)
    return c


def _clean(v):
    if isinstance(v, float):
        return _num(v)
    if isinstance(v, (list, tuple)):
        return [_clean(x) for x in v]
    if isinstance(v, dict):
        return {k: _clean(x) for k, x in v.items()}
    return v


def prefab(name, *, id=None, obj_name=None, tag=None, active=None, pos=None, rot=None,
           overrides=None):
    o = {"prefab": name}
    if id is not None:
        o["id"] = id
    if obj_name is not None:
        o["name"] = obj_name
    _place(o, tag, active, pos, rot)
    if overrides:
        o["overrides"] = _clean(overrides)
    return o


# Geometry vocabulary -------------------------------------------------------

def mesh(shape, size, material, center=(0, 0, 0), shadow=None):
    return comp("MeshRenderer", shape=shape, center=vec(center) if any(center) else None,
                size=vec(size), material=material, castShadow=shadow)


def collider(size, center=(0, 0, 0), trigger=False, enabled=None):
    return comp("BoxCollider", center=vec(center) if any(center) else None, size=vec(size),
                isTrigger=True if trigger else None, enabled=enabled)


def block(name, pos, size, material, *, rot=None, solid=True, shape=BOX, id=None, tag=None):
    """A box-shaped piece of scenery standing on the ground at `pos`."""
    c = [mesh(shape, size, material, center=(0, size[1] / 2, 0))]
    if solid:
        c.append(collider(size, center=(0, size[1] / 2, 0)))
    return obj(name, id=id, tag=tag, pos=pos, rot=rot, comps=c)


def road(name, a, b, width, material, *, y=0.02):
    """A flat strip from point a to point b (x, z), its surface at y + 0.02.
    Drawn as a plane: a thin slab's sides are slivers that a software renderer
    bins across the whole screen for next to no pixels."""
    import math
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, y + 0.02, (a[1] + b[1]) / 2)
    return obj(name, pos=mid, rot=(0, yaw, 0),
               comps=[mesh(PLANE, (width, 1.0, length + width), material)])


def tree(name, pos, *, height=6.0, crown="Leaves", trunk="Bark"):
    return obj(name, pos=pos, comps=[
        mesh(CYLINDER, (0.5, height * 0.5, 0.5), trunk, center=(0, height * 0.25, 0)),
        mesh(SPHERE, (height * 0.5, height * 0.55, height * 0.5), crown, center=(0, height * 0.7, 0)),
        collider((0.6, height * 0.5, 0.6), center=(0, height * 0.25, 0)),
    ])


def ground(name, size, material=None, *, y=0.0, id=None, at=(0.0, 0.0)):
    """A slab whose top face is at `y`, centred on `at` (x, z): the drivable ground.
    Without a material it is only felt, not seen, for scenery that covers it piece by piece."""
    comps = [mesh(BOX, (size[0], 1.0, size[1]), material)] if material else []
    return obj(name, id=id, pos=(at[0], y - 0.5, at[1]), comps=comps + [collider((size[0], 1.0, size[1]))])


BARRIER_HEIGHT, BARRIER_THICKNESS = 1.2, 0.8
BARRIER_SECTION = 20.0


def barrier(name, a, b, material, *, height=BARRIER_HEIGHT, thickness=BARRIER_THICKNESS, look=None):
    """A wall standing on the ground from point a to point b (x, z), as solid as it looks:
    higher than any wheel, so a vehicle stops against it instead of climbing it.
    `look(size, centre)` gives what draws it, when not a box."""
    import math
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    size = (thickness, height, length)
    return obj(name, pos=((a[0] + b[0]) / 2, 0, (a[1] + b[1]) / 2), rot=(0, math.degrees(math.atan2(dx, dz)), 0),
               comps=[look(size, (0, height / 2, 0)) if look else mesh(BOX, size, material, center=(0, height / 2, 0)),
                      collider(size, center=(0, height / 2, 0))])


def ring(prefix, x0, z0, x1, z1, material, *, gaps=(), look=None):
    """Barriers just inside the rectangle's edges, leaving `gaps`: (side, lo, hi) with side
    one of "south", "north" (lo, hi in x) or "west", "east" (lo, hi in z)."""
    t = BARRIER_THICKNESS / 2
    sides = {"south": ((x0, z0 + t), (x1, z0 + t)), "north": ((x0, z1 - t), (x1, z1 - t)),
             "west": ((x0 + t, z0), (x0 + t, z1)), "east": ((x1 - t, z0), (x1 - t, z1))}
    out = []
    for side, (a, b) in sides.items():
        along_x = a[1] == b[1]
        lo, hi = (a[0], b[0]) if along_x else (a[1], b[1])
        cuts = sorted((g_lo, g_hi) for s, g_lo, g_hi in gaps if s == side)
        pieces, start = [], lo
        for g_lo, g_hi in cuts:
            pieces.append((start, g_lo))
            start = g_hi
        pieces.append((start, hi))
        k = 0
        for p, q in pieces:
            if q - p < 0.5:
                continue
            # In sections: Bullet's sweeps and contacts lose precision along one very long box.
            n = max(1, round((q - p) / BARRIER_SECTION))
            for i in range(n):
                u, v = p + (q - p) * i / n, p + (q - p) * (i + 1) / n
                ends = ((u, a[1]), (v, a[1])) if along_x else ((a[0], u), (a[0], v))
                k += 1
                out.append(barrier(f"{prefix} {side.capitalize()} {k}", *ends, material, look=look))
    return out


def flat(name, lo, hi, material, *, y=0.01):
    """A render-only piece of ground from corner lo to corner hi (x, z), its
    surface at y + 0.01: a plane, as a road is."""
    return obj(name, pos=((lo[0] + hi[0]) / 2, y + 0.01, (lo[1] + hi[1]) / 2),
               comps=[mesh(PLANE, (hi[0] - lo[0], 1.0, hi[1] - lo[1]), material)])


def plots_between(xs, zs, width, bounds, material, *, kerb=0.0, kerb_material=None, gaps=(), flare=None,
                  flare_material=None):
    """The ground between a grid of roads `width` wide along the lines xs and zs,
    out to bounds (x0, z0, x1, z1), each piece drawn once: a software renderer
    pays for every hidden layer, so nothing lies under a road. A kerb strip of
    its own material lines the roads. `gaps` are rectangles (x0, z0, x1, z1)
    cut out of the outer pieces for roads that leave the grid. Where two roads
    meet, `flare` (length, depth) widens each road by `depth` for `length` from
    the corner, paved with `flare_material`: room for a long vehicle's turn."""
    def spans(lines, lo, hi):
        cuts = [lo] + [c for x in lines for c in (x - width / 2, x + width / 2)] + [hi]
        return [(cuts[k], cuts[k + 1]) for k in range(0, len(cuts), 2)]

    def pieces(x0, z0, x1, z1, cuts=()):
        """The rectangle minus the gaps and `cuts`, cut along x."""
        out = [(x0, z0, x1, z1)]
        for gx0, gz0, gx1, gz1 in list(gaps) + list(cuts):
            cut = []
            for a0, b0, a1, b1 in out:
                if gx1 <= a0 or gx0 >= a1 or gz1 <= b0 or gz0 >= b1:
                    cut.append((a0, b0, a1, b1))
                    continue
                cut += [r for r in ((a0, b0, gx0, b1), (gx1, b0, a1, b1),
                                    (max(a0, gx0), b0, min(a1, gx1), gz0), (max(a0, gx0), gz1, min(a1, gx1), b1))
                        if r[2] > r[0] and r[3] > r[1]]
            out = cut
        return out

    sx, sz = spans(xs, bounds[0], bounds[2]), spans(zs, bounds[1], bounds[3])
    plots = []
    for i, (x0, x1) in enumerate(sx):
        for j, (z0, z1) in enumerate(sz):
            # Kerbs only along roads, not along the outer edge.
            w = kerb if i > 0 else 0.0
            e = kerb if i < len(sx) - 1 else 0.0
            s = kerb if j > 0 else 0.0
            n = kerb if j < len(sz) - 1 else 0.0
            name = f"Plot {i + 1}-{j + 1}"
            rects = [((x0 + w, z0 + s, x1 - e, z1 - n), material)]
            if kerb:
                rects += [((x0, z0, x1, z0 + s), kerb_material), ((x0, z1 - n, x1, z1), kerb_material),
                          ((x0, z0 + s, x0 + w, z1 - n), kerb_material), ((x1 - e, z0 + s, x1, z1 - n), kerb_material)]
            roads = (i > 0, i < len(sx) - 1, j > 0, j < len(sz) - 1)  # west, east, south, north
            cuts = []
            if flare:
                length, depth = flare
                for west, south in ((True, True), (True, False), (False, True), (False, False)):
                    if not (roads[0 if west else 1] and roads[2 if south else 3]):
                        continue
                    # Along the road beside the x edge, then the rest along the z edge: an L, each part once.
                    ax0, ax1 = (x0, x0 + length) if west else (x1 - length, x1)
                    az0, az1 = (z0, z0 + depth) if south else (z1 - depth, z1)
                    bx0, bx1 = (x0, x0 + depth) if west else (x1 - depth, x1)
                    bz0, bz1 = (z0 + depth, z0 + length) if south else (z1 - length, z1 - depth)
                    cuts += [(ax0, az0, ax1, az1), (bx0, bz0, bx1, bz1)]
            k = 0
            for rect, mat in rects:
                for a0, b0, a1, b1 in pieces(*rect, cuts=cuts):
                    if a1 > a0 and b1 > b0:
                        k += 1
                        plots.append(flat(f"{name} {k}", (a0, b0), (a1, b1), mat,
                                          y=0.0 if mat == material else 0.01))
            for a0, b0, a1, b1 in cuts:
                k += 1
                plots.append(flat(f"{name} {k}", (a0, b0), (a1, b1), flare_material, y=0.02))
    return plots


class Ids:
    """Hands out ids and refuses duplicates, so a broken reference shows at generation."""

    def __init__(self):
        self.used = set()

    def __call__(self, id_):
        if id_ in self.used:
            raise ValueError("id used twice: " + id_)
        self.used.add(id_)
        return id_
