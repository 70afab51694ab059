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
    """A flat strip from point a to point b (x, z)."""
    import math
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, y, (a[1] + b[1]) / 2)
    return obj(name, pos=mid, rot=(0, yaw, 0),
               comps=[mesh(BOX, (width, 0.04, length + width), material)])


def tree(name, pos, *, height=6.0, crown="Leaves", trunk="Bark"):
    return obj(name, pos=pos, comps=[
        mesh(CYLINDER, (0.5, height * 0.5, 0.5), trunk, center=(0, height * 0.25, 0)),
        mesh(SPHERE, (height * 0.5, height * 0.55, height * 0.5), crown, center=(0, height * 0.7, 0)),
        collider((0.6, height * 0.5, 0.6), center=(0, height * 0.25, 0)),
    ])


def ground(name, size, material, *, y=0.0, id=None):
    """A slab whose top face is at `y`: the drivable ground."""
    return obj(name, id=id, pos=(0, y - 0.5, 0), comps=[
        mesh(BOX, (size[0], 1.0, size[1]), material),
        collider((size[0], 1.0, size[1])),
    ])


class Ids:
    """Hands out ids and refuses duplicates, so a broken reference shows at generation."""

    def __init__(self):
        self.used = set()

    def __call__(self, id_):
        if id_ in self.used:
            raise ValueError("id used twice: " + id_)
        self.used.add(id_)
        return id_
