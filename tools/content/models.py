"""Primitive models: buses, cars, free-drive vehicles, people. Forward is +z."""

from .scene import obj, comp, mesh, vec, BOX, CYLINDER, SPHERE, CAPSULE

# Length, height, wheel radius of the six buses, in the menu's bus order.
BUS_SHAPES = [
    (11.0, 3.1, 0.55),   # city bus
    (12.0, 3.3, 0.55),   # long city bus
    (9.0, 2.9, 0.5),     # midi bus
    (12.5, 3.6, 0.6),    # coach
    (10.5, 3.0, 0.55),   # school bus
    (11.5, 3.2, 0.6),    # off-road bus
]
BUS_WIDTH = 2.6


def model(file, node, size, *, center=(0, 0, 0), material=None, turn=None, wheel=None, box_beyond=None):
    """A node of a model under assets/models (made by tools/make-models); the
    box is what is drawn if the file cannot be, and at Low beyond `box_beyond` metres."""
    return comp("ModelRenderer", model=f"models/{file}", node=node, material=material, center=vec(center),
                size=vec(size), turn=vec(turn) if turn else None, wheel=wheel, boxBeyond=box_beyond)


# Wheel objects run left front, right front, left rear, right rear; the
# vehicles' tunings list right front, left front, right rear, left rear.
TUNING_WHEEL = [1, 0, 3, 2]
# Wheel objects lie on their side; their model nodes stand upright.
UPRIGHT = (0, 0, -90)


def wheel(name, pos, radius, file, node, width=0.35, extra=(), index=None):
    return obj(name, pos=pos, rot=(0, 0, 90), comps=[
        model(file, node, (radius * 2, width, radius * 2), turn=UPRIGHT, wheel=index), *extra])


def bus_file(k):
    return f"bus{k + 1}.glb"


def bus_visual(k, body, body_id=None):
    length, height, r = BUS_SHAPES[k]
    f = bus_file(k)
    parts = [
        obj("Body", id=body_id, comps=[model(f, "Body", (BUS_WIDTH, height - 0.5, length), material=body,
                                             center=(0, r + (height - 0.5) / 2, 0))]),
        obj("Windows", comps=[model(f, "Glass", (BUS_WIDTH + 0.02, 0.9, length - 1.6),
                                    center=(0, height - 0.75, -0.3))]),
        obj("Bumpers", comps=[model(f, "Trim", (BUS_WIDTH + 0.05, 0.3, length + 0.2), center=(0, r + 0.1, 0))]),
    ]
    if k == 3:
        parts.append(obj("Luggage", comps=[model(f, "Luggage", (BUS_WIDTH - 0.4, 0.4, length * 0.5),
                                                 center=(0, height + 0.2, -1))]))
    return parts


def bus_wheels(k, extra=()):
    length, _, r = BUS_SHAPES[k]
    axle = length / 2 - 2.0
    out = []
    for i, (x, z) in enumerate([(-1, axle), (1, axle), (-1, -axle), (1, -axle)]):
        node = ("Wheel_F" if z > 0 else "Wheel_R") + ("L" if x < 0 else "R")
        out.append(wheel(f"Wheel_{i + 1}", (x * (BUS_WIDTH / 2 - 0.1), r, z), r, bus_file(k), node, extra=extra,
                         index=TUNING_WHEEL[i]))
    return out


CAR_FILE = "car.glb"


def car_visual(body, *, length=4.2, width=1.8, height=1.45, r=0.34):
    return [
        obj("Body", comps=[model(CAR_FILE, "Body", (width, height * 0.5, length), material=body,
                                 center=(0, r + height * 0.25, 0)),
                           model(CAR_FILE, "Trim", (width, 0.3, length + 0.1), center=(0, 0.55, 0))]),
        obj("Cabin", comps=[model(CAR_FILE, "Glass", (width - 0.15, height * 0.45, length * 0.5),
                                  center=(0, r + height * 0.72, -0.2))]),
    ]


def car_wheel(x, r=0.34):
    """A traffic car's wheel, seen from the side it is on."""
    return model(CAR_FILE, "Wheel_L" if x < 0 else "Wheel_R", (r * 2, 0.25, r * 2), turn=UPRIGHT)


def car_wheel_spots(length=4.2, width=1.8, r=0.34):
    axle = length / 2 - 0.8
    return [(x * (width / 2 - 0.05), r, z) for x, z in [(-1, axle), (1, axle), (-1, -axle), (1, -axle)]]


# The five free-drive vehicles: name, length, width, body height, wheel radius.
VEHICLES = [
    ("Jeep", 4.3, 2.0, 1.8, 0.45),
    ("Pickup", 5.2, 2.0, 1.8, 0.45),
    ("Buggy", 3.4, 1.9, 1.3, 0.5),
    ("Truck", 6.5, 2.4, 2.6, 0.55),
    ("Monster", 4.6, 2.6, 2.0, 0.8),
]


def vehicle_file(k):
    return f"{VEHICLES[k][0].lower()}.glb"


def vehicle_chassis(k):
    _, length, width, height, r = VEHICLES[k]
    f = vehicle_file(k)
    return [
        obj("Chassis", comps=[model(f, "Chassis", (width * 0.9, 0.35, length), center=(0, r + 0.1, 0)),
                              model(f, "Trim", (width, 0.3, length), center=(0, r + 0.3, 0))]),
        obj("Cabin", comps=[model(f, "Glass", (width * 0.85, height * 0.45, length * 0.4),
                                  center=(0, r + height * 0.7, -length * 0.08))]),
    ]


def vehicle_shell(k, material, name="Paint"):
    _, length, width, height, r = VEHICLES[k]
    return obj(name, comps=[model(vehicle_file(k), "Body", (width, height * 0.45, length * 0.98), material=material,
                                  center=(0, r + height * 0.3, 0))])


def vehicle_wheels(k, extra=()):
    _, length, width, _, r = VEHICLES[k]
    axle = length / 2 - r - 0.3
    return [wheel(f"Wheel_{i + 1}", (x * width / 2, r, z), r, vehicle_file(k), "Wheel_L" if x < 0 else "Wheel_R",
                  width=0.45, extra=extra, index=TUNING_WHEEL[i])
            for i, (x, z) in enumerate([(-1, axle), (1, axle), (-1, -axle), (1, -axle)])]


def display_wheels(k):
    """Wheels for a vehicle on show: each turns on its axle, driven by a hub whose
    forward axis is the axle, and carries a bar so the turning can be seen. The
    right-hand hubs face the other way, so their opposite sense rolls the same way."""
    _, length, width, _, r = VEHICLES[k]
    axle = length / 2 - r - 0.3
    wheels = []
    for i, (x, z) in enumerate([(-1, axle), (1, axle), (-1, -axle), (1, -axle)]):
        left = x < 0
        hub = obj("Hub", rot=(-90 if left else 90, 0, 0), comps=[comp("innertire" if left else "tirerotation")],
                  children=[obj("Tyre", rot=(90 if left else -90, 0, 0), comps=[
                      model(vehicle_file(k), "Wheel_L" if left else "Wheel_R", (r * 2, 0.45, r * 2), turn=UPRIGHT)])])
        wheels.append(obj(f"Wheel_{i + 1}", pos=(x * width / 2, r, z), rot=(0, 0, 90), children=[hub]))
    return wheels


# The seventeen passengers, in the gameplay's model order: height, build (width
# factor), skin, hair colour, hair style, hat, top, legs, shoes, and what sets
# each apart. Colours are the figure's own, in its file.
FIGURES = [
    dict(h=1.78, build=1.05, skin=(0.87, 0.7, 0.56), hair=(0.15, 0.1, 0.07), style="short", top=(0.35, 0.36, 0.4),
         legs=(0.3, 0.31, 0.35), shoes=(0.1, 0.07, 0.05), tie=(0.7, 0.1, 0.12), sleeves=True),   # salesman
    dict(h=1.82, build=1.12, skin=(0.76, 0.57, 0.42), hair=(0.1, 0.08, 0.06), style="short", hat="peaked",
         top=(0.12, 0.16, 0.32), legs=(0.1, 0.12, 0.22), shoes=(0.05, 0.05, 0.05), sleeves=True,
         badge=(0.85, 0.75, 0.2)),                                                               # security officer
    dict(h=1.66, build=0.92, skin=(0.92, 0.76, 0.64), hair=(0.35, 0.2, 0.1), style="long", top=(0.8, 0.15, 0.18),
         legs=(0.2, 0.3, 0.55), shoes=(0.9, 0.9, 0.9)),                                          # woman, red top
    dict(h=1.7, build=0.9, skin=(0.95, 0.8, 0.68), hair=(0.9, 0.78, 0.45), style="ponytail", top=(0.2, 0.55, 0.3),
         legs=(0.2, 0.55, 0.3), skirt=True, shoes=(0.3, 0.15, 0.1)),                            # green dress
    dict(h=1.76, build=1.15, skin=(0.55, 0.38, 0.26), hair=(0.05, 0.04, 0.03), style="bald",
         top=(0.95, 0.75, 0.15), legs=(0.55, 0.5, 0.35), shoes=(0.35, 0.25, 0.15)),              # yellow hoodie
    dict(h=1.28, build=0.85, skin=(0.93, 0.78, 0.66), hair=(0.5, 0.3, 0.12), style="long", top=(0.95, 0.5, 0.7),
         legs=(0.55, 0.3, 0.65), skirt=True, shoes=(0.85, 0.2, 0.3), child=True),                 # girl, pink
    dict(h=1.74, build=1.0, skin=(0.45, 0.3, 0.2), hair=(0.6, 0.6, 0.6), style="short", top=(0.25, 0.45, 0.75),
         legs=(0.12, 0.12, 0.14), shoes=(0.1, 0.1, 0.1), sleeves=True),                          # blue shirt, grey hair
    dict(h=1.8, build=1.0, skin=(0.88, 0.72, 0.6), hair=(0.25, 0.17, 0.1), style="short", top=(0.45, 0.3, 0.2),
         legs=(0.25, 0.22, 0.2), shoes=(0.1, 0.07, 0.05), tie=(0.15, 0.25, 0.6), sleeves=True),   # news reader
    dict(h=1.34, build=0.9, skin=(0.8, 0.62, 0.48), hair=(0.15, 0.1, 0.05), style="short", hat="cap",
         hatc=(0.15, 0.35, 0.8), top=(0.95, 0.45, 0.1), legs=(0.2, 0.3, 0.6), shoes=(0.9, 0.9, 0.9),
         shorts=True, child=True),                                                               # boy, orange
    dict(h=1.68, build=0.98, skin=(0.7, 0.52, 0.38), hair=(0.08, 0.06, 0.05), style="long", top=(0.5, 0.25, 0.6),
         legs=(0.15, 0.15, 0.2), shoes=(0.2, 0.1, 0.1), sleeves=True),                           # mother, purple
    dict(h=1.64, build=0.9, skin=(0.95, 0.82, 0.72), hair=(0.7, 0.25, 0.08), style="bob", top=(0.95, 0.95, 0.92),
         legs=(0.1, 0.1, 0.12), skirt=True, shoes=(0.1, 0.1, 0.1)),                             # white blouse, red bob
    dict(h=1.83, build=1.1, skin=(0.9, 0.74, 0.6), hair=(0.4, 0.27, 0.15), style="short", top=(0.2, 0.45, 0.25),
         legs=(0.25, 0.35, 0.6), shoes=(0.35, 0.2, 0.1), sleeves=True),                          # father, green jumper
    dict(h=1.42, build=0.85, skin=(0.62, 0.45, 0.32), hair=(0.95, 0.85, 0.55), style="ponytail",
         top=(0.1, 0.6, 0.65), legs=(0.1, 0.6, 0.65), skirt=True, shoes=(0.95, 0.95, 0.95), child=True),  # girl, teal
    dict(h=1.75, build=1.08, skin=(0.8, 0.6, 0.45), hair=(0.3, 0.3, 0.3), style="short", hat="cap",
         hatc=(0.3, 0.3, 0.32), top=(0.95, 0.45, 0.05), legs=(0.95, 0.45, 0.05), shoes=(0.1, 0.1, 0.1),
         sleeves=True, badge=(0.95, 0.95, 0.3)),                                                 # janitor's overalls
    dict(h=1.88, build=1.0, skin=(0.93, 0.78, 0.66), hair=(0.88, 0.75, 0.4), style="short",
         top=(0.08, 0.08, 0.09), legs=(0.75, 0.7, 0.6), shoes=(0.5, 0.3, 0.15), sleeves=True),    # black jacket
    dict(h=1.4, build=0.88, skin=(0.9, 0.72, 0.58), hair=(0.12, 0.08, 0.05), style="short", top=(0.8, 0.12, 0.12),
         legs=(0.2, 0.3, 0.55), shoes=(0.2, 0.2, 0.2), sleeves=True, child=True),                 # boy, red hoodie
    dict(h=1.7, build=1.05, skin=(0.85, 0.68, 0.55), hair=(0.85, 0.85, 0.85), style="short", hat="hat",
         hatc=(0.3, 0.22, 0.15), top=(0.72, 0.62, 0.45), legs=(0.3, 0.28, 0.25), shoes=(0.15, 0.1, 0.08),
         sleeves=True, coat=True),                                                               # old man, coat
]
LIMBS = ["UpperArm_L", "LowerArm_L", "UpperArm_R", "LowerArm_R", "UpperLeg_L", "LowerLeg_L", "UpperLeg_R",
         "LowerLeg_R"]
# Where the seated figures' hips rest, above the bus floor.
SEAT_HIP = 0.55


def figure_file(m):
    return f"person{m + 1:02d}.glb"


def figure_joints(m):
    """Each limb node's origin in the figure's space (feet on y 0, facing +z),
    and how long the upper limbs are: the model and the scene's limb objects
    are placed from the same numbers."""
    f = FIGURES[m]
    s = f["h"] / 1.75
    b = f["build"]
    hip = (0.095 * s * b, 0.9 * s)
    shoulder = (0.19 * s * b + 0.05 * s, 1.42 * s)
    thigh, upper_arm = 0.43 * s, 0.3 * s
    return {"UpperArm_L": (-shoulder[0], shoulder[1], 0.0), "LowerArm_L": (-shoulder[0], shoulder[1] - upper_arm, 0.0),
            "UpperArm_R": (shoulder[0], shoulder[1], 0.0), "LowerArm_R": (shoulder[0], shoulder[1] - upper_arm, 0.0),
            "UpperLeg_L": (-hip[0], hip[1], 0.0), "LowerLeg_L": (-hip[0], hip[1] - thigh, 0.0),
            "UpperLeg_R": (hip[0], hip[1], 0.0), "LowerLeg_R": (hip[0], hip[1] - thigh, 0.0)}


def person_visual(m, *, seated=False, prefix=""):
    """Figure m as limb objects on its body: a gait swings them as it moves, or
    holds them seated."""
    f = figure_file(m)
    j = figure_joints(m)
    h = FIGURES[m]["h"]

    def limb(side, part):
        upper, lower = f"Upper{part}_{side}", f"Lower{part}_{side}"
        u, lo = j[upper], j[lower]
        box = (0.12, 0.45 * h / 1.75, 0.12)
        return obj(upper, id=prefix + upper, pos=u, comps=[model(f, upper, box, center=(0, -box[1] / 2, 0))], children=[
            obj(lower, id=prefix + lower, pos=(0, lo[1] - u[1], 0),
                comps=[model(f, lower, box, center=(0, -box[1] / 2, 0))])])

    limbs = [limb(side, part) for part in ("Arm", "Leg") for side in ("L", "R")]
    refs = {k: prefix + v for k, v in zip(["leftArm", "leftForearm", "rightArm", "rightForearm", "leftLeg",
                                            "leftShin", "rightLeg", "rightShin"], LIMBS)}
    return [obj("Figure", comps=[
        model(f, "Body", (0.45 * h / 1.75, h * 0.55, 0.3), center=(0, h * 0.7, 0)),
        comp("Gait", sitting=True if seated else None, **refs)], children=limbs)]
