"""Primitive models: buses, cars, free-drive vehicles, people. Forward is +z."""

from .scene import obj, comp, mesh, BOX, CYLINDER, SPHERE, CAPSULE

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


def wheel(name, pos, radius, width=0.35, extra=()):
    # Cylinders stand on their Y axis; a wheel lies on its side.
    return obj(name, pos=pos, rot=(0, 0, 90), comps=[
        mesh(CYLINDER, (radius * 2, width, radius * 2), "Tyre"), *extra])


def bus_visual(k, body, body_id=None):
    length, height, r = BUS_SHAPES[k]
    half = length / 2
    parts = [
        obj("Body", id=body_id, comps=[mesh(BOX, (BUS_WIDTH, height - 0.5, length), body,
                                           center=(0, r + (height - 0.5) / 2, 0))]),
        obj("Windows", comps=[
            mesh(BOX, (BUS_WIDTH + 0.02, 0.9, length - 1.6), "Glass", center=(0, height - 0.75, -0.3)),
            mesh(BOX, (BUS_WIDTH - 0.3, 1.1, 0.05), "Glass", center=(0, height - 0.9, half + 0.01)),
        ]),
        obj("Bumpers", comps=[
            mesh(BOX, (BUS_WIDTH + 0.05, 0.3, 0.2), "Chrome", center=(0, r + 0.1, half)),
            mesh(BOX, (BUS_WIDTH + 0.05, 0.3, 0.2), "Chrome", center=(0, r + 0.1, -half)),
        ]),
    ]
    if k == 3:
        parts.append(obj("Luggage", comps=[mesh(BOX, (BUS_WIDTH - 0.4, 0.4, length * 0.5), "Chrome",
                                                center=(0, height + 0.2, -1))]))
    return parts


def bus_wheels(k, extra=()):
    length, _, r = BUS_SHAPES[k]
    axle = length / 2 - 2.0
    out = []
    for i, (x, z) in enumerate([(-1, axle), (1, axle), (-1, -axle), (1, -axle)]):
        out.append(wheel(f"Wheel_{i + 1}", (x * (BUS_WIDTH / 2 - 0.1), r, z), r, extra=extra))
    return out


def car_visual(body, *, length=4.2, width=1.8, height=1.45, r=0.34):
    return [
        obj("Body", comps=[mesh(BOX, (width, height * 0.5, length), body, center=(0, r + height * 0.25, 0))]),
        obj("Cabin", comps=[mesh(BOX, (width - 0.15, height * 0.45, length * 0.5), "Glass",
                                 center=(0, r + height * 0.72, -0.2))]),
    ]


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


def vehicle_chassis(k):
    _, length, width, height, r = VEHICLES[k]
    return [
        obj("Chassis", comps=[mesh(BOX, (width * 0.9, 0.35, length), "Chrome", center=(0, r + 0.1, 0))]),
        obj("Cabin", comps=[mesh(BOX, (width * 0.85, height * 0.45, length * 0.4), "Glass",
                                 center=(0, r + height * 0.7, -length * 0.08))]),
    ]


def vehicle_shell(k, material, name="Paint"):
    _, length, width, height, r = VEHICLES[k]
    return obj(name, comps=[mesh(BOX, (width, height * 0.45, length * 0.98), material,
                                 center=(0, r + height * 0.3, 0))])


def vehicle_wheels(k, extra=()):
    _, length, width, _, r = VEHICLES[k]
    axle = length / 2 - r - 0.3
    return [wheel(f"Wheel_{i + 1}", (x * width / 2, r, z), r, width=0.45, extra=extra)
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
                      mesh(CYLINDER, (r * 2, 0.45, r * 2), "Tyre"),
                      mesh(BOX, (r * 1.6, 0.49, r * 0.3), "Chrome")])])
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
