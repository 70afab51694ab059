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


def model(file, node, size, *, center=(0, 0, 0), material=None, turn=None, wheel=None):
    """A node of a model under assets/models (made by tools/make-models); the
    box is what is drawn if the file cannot be."""
    return comp("ModelRenderer", model=f"models/{file}", node=node, material=material, center=vec(center),
                size=vec(size), turn=vec(turn) if turn else None, wheel=wheel)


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


def person_visual(cloth, *, seated=False):
    h = 1.1 if seated else 1.75
    return [
        obj("Figure", comps=[
            mesh(CAPSULE, (0.45, h * 0.62, 0.32), cloth, center=(0, h * 0.38, 0)),
            mesh(SPHERE, (0.26, 0.3, 0.26), "Skin", center=(0, h * 0.86, 0)),
            mesh(SPHERE, (0.27, 0.14, 0.27), "Hair", center=(0, h * 0.95, -0.02)),
        ]),
    ]
