"""The buses, the traffic car and the free-drive vehicles, as node trees.

Forward is +z, right is +x, up is +y; the origin is on the road under the
vehicle's middle, as in the scenes. The sizes come from the same tables the
scenes are generated from, so doors, wheels and seats sit where the game
expects them. Node names are what the scenes address.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from content import models as shapes  # noqa: E402
from content import gameplay  # noqa: E402

from .glb import Material, Mesh, Node  # noqa: E402

# Names shared with the game's palette are drawn with the game's own material.
PAINT = Material("Paint", (0.9, 0.75, 0.1))
GLASS = Material("Glass", (0.55, 0.75, 0.85, 0.6))
TYRE = Material("Tyre", (0.08, 0.08, 0.08))
CHROME = Material("Chrome", (0.75, 0.77, 0.8), metal=0.9, rough=0.3)
SEAT = Material("Seat", (0.25, 0.28, 0.4))
FLOOR = Material("Floor", (0.3, 0.3, 0.32))
# The model's own.
TRIM = Material("Trim", (0.1, 0.1, 0.11))
RIM = Material("Rim", (0.78, 0.78, 0.8), metal=0.8, rough=0.35)
HUB = Material("Hub", (0.3, 0.3, 0.32))
LINING = Material("Lining", (0.78, 0.76, 0.7))
DASH = Material("Dash", (0.16, 0.16, 0.18))
POLE = Material("Pole", (0.95, 0.8, 0.1))
HEADLAMP = Material("HeadLamp", (0.95, 0.95, 0.88), emissive=(0.35, 0.35, 0.3))
BRAKE = Material("BrakeLamp", (0.55, 0.05, 0.05), emissive=(0.12, 0.0, 0.0))
BRAKE_ON = Material("BrakeLamp_On", (1.0, 0.15, 0.1), emissive=(1.0, 0.1, 0.05))
HEADLAMP_ON = Material("HeadLamp_On", (1.0, 1.0, 0.92), emissive=(1.0, 1.0, 0.85))
INDICATOR = Material("Indicator", (0.95, 0.55, 0.05), emissive=(0.15, 0.07, 0.0))
INDICATOR_ON = Material("Indicator_On", (1.0, 0.5, 0.0), emissive=(1.0, 0.42, 0.0))
SIGN = Material("Sign", (0.05, 0.05, 0.06))
SIGN_TEXT = Material("SignText", (1.0, 0.6, 0.05), emissive=(0.9, 0.5, 0.02))
MIRROR = Material("Mirror", (0.6, 0.65, 0.7), metal=0.9, rough=0.1)
PLATE = Material("Plate", (0.92, 0.92, 0.88))

LIT = [BRAKE_ON, HEADLAMP_ON, INDICATOR_ON]
W = shapes.BUS_WIDTH


# Per bus: belt line, roof extras, look.
BUS_STYLES = [
    {"belt": 1.25, "pillars": 1.55},                                   # city bus
    {"belt": 1.25, "pillars": 1.45, "units": 2},                       # long city bus
    {"belt": 1.3, "pillars": 1.3, "round": 0.45},                      # midi bus
    {"belt": 1.75, "pillars": 1.15, "round": 0.4, "tinted": True},     # coach
    {"belt": 1.35, "pillars": 1.0, "nose": 1.0, "stripes": True},      # school bus
    {"belt": 1.45, "pillars": 1.5, "rack": True, "bullbar": True},     # off-road bus
]


def lamp_nodes(brake, heads, blinkers):
    """The lamps the game lights by name: brakes, head lamps, each side's indicators."""
    return [Node("BrakeLamps", mesh=brake), Node("HeadLamps", mesh=heads),
            Node("Indicator_L", mesh=blinkers[-1]), Node("Indicator_R", mesh=blinkers[1])]


def wheel_mesh(r, width, outward, spokes=6):
    """A tyre with a rounded shoulder and a dished rim on the outer face.
    `outward` is +1 for a wheel on the right (+x), -1 on the left."""
    m = Mesh()
    hw = width / 2
    rim_r = r * 0.62
    # The tyre, walked from the inner sidewall round the tread to the outer.
    tyre = [(rim_r, -hw), (r * 0.92, -hw), (r, 0.0), (r * 0.92, hw), (rim_r, hw)]
    m.lathe(TYRE, tyre, 12, axis_sign=outward)
    # Rim dish and hub on the outer face, the inner face closed dark.
    m.lathe(RIM, [(rim_r, hw), (rim_r * 0.92, hw * 0.7), (rim_r * 0.35, hw * 0.55)], 12, axis_sign=outward)
    m.disc(HUB, rim_r * 0.36, 8, (outward * hw * 0.58, 0, 0), 0, outward)
    m.disc(HUB, rim_r, 10, (-outward * hw, 0, 0), 0, -outward)
    # Spokes, so that the turning shows.
    for s in range(spokes):
        a = 2 * math.pi * s / spokes
        c, sn = math.cos(a), math.sin(a)
        mid = rim_r * 0.62
        m.box(RIM, (outward * hw * 0.64, mid * c, mid * sn), (0.04, 0.09 if abs(c) > 0.5 else rim_r * 0.6,
                                                                 rim_r * 0.6 if abs(c) > 0.5 else 0.09), faces="X" if outward > 0 else "x")
    return m


def bus(k):
    length, height, r = shapes.BUS_SHAPES[k]
    style = BUS_STYLES[k]
    half = length / 2
    door_z, seats = gameplay.bus_layout(k)
    rear_door_z = -half * 0.25
    door_w, door_h = 1.1, 2.0
    door_y = r + 1.05
    y0 = 0.32                      # skirt
    belt = style["belt"]           # window sill
    top = height - 0.38            # window head
    rnd = style.get("round", 0.3)  # roof edge
    nose = style.get("nose", 0.0)  # a bonnet in front of the cab
    body_front = half - nose

    body = Mesh()
    # Lower body and roof: two rounded boxes; the window band between them is glass and pillars.
    # The lower body in panels round the wheel openings. No lid: from inside, the
    # floor and seats show through the window band.
    axle = half - 2.0
    ro = r + 0.14
    arch_top = r + ro
    back, front = -half, half - nose
    cuts = [(-axle - ro, -axle + ro), (axle - ro, axle + ro)]
    edges = [back, cuts[0][0], cuts[0][1], cuts[1][0], cuts[1][1], front]
    for i in range(0, len(edges), 2):
        z0, z1 = edges[i], edges[i + 1]
        end = i == 0 or i == len(edges) - 2
        if end:
            body.rounded_box(PAINT, (0, (y0 + belt) / 2, (z0 + z1) / 2), (W, belt - y0, z1 - z0), (0.18, 0.0, 0.18),
                             faces="xXyzZ")
        else:
            body.box(PAINT, (0, (y0 + belt) / 2, (z0 + z1) / 2), (W, belt - y0, z1 - z0), faces="xXy")
    for z0, z1 in cuts:
        zc = (z0 + z1) / 2
        body.box(PAINT, (0, (arch_top + belt) / 2, zc), (W, belt - arch_top, z1 - z0), faces="xXy")
        # Between the round arch and the square opening.
        for side in (1, -1):
            x = side * W / 2
            seg = 8
            for step in range(seg):
                a0, a1 = math.pi * step / seg, math.pi * (step + 1) / seg

                def ring(a):
                    return (x, r + ro * math.sin(a), zc + ro * math.cos(a))

                def square(a):
                    c, sn = math.cos(a), math.sin(a)
                    t = min(ro / abs(c) if abs(c) > 1e-9 else 1e9, ro / sn if sn > 1e-9 else 1e9)
                    return (x, r + t * sn, zc + t * c)
                body.facing_quad(PAINT, [ring(a0), square(a0), square(a1), ring(a1)], (side, 0, 0))
    body.rounded_box(PAINT, (0, (top + height) / 2, -nose / 2), (W, height - top, length - nose),
                     (rnd, min(rnd, (height - top) * 0.95), rnd), faces="xXYzZ")
    if nose:
        body.rounded_box(PAINT, (0, (y0 + 1.5) / 2, half - nose / 2), (W - 0.2, 1.5 - y0, nose + 0.1), 0.2, seg=1)
        body.box(TRIM, (0, 0.95, half + 0.01), (1.2, 0.45, 0.04), faces="Z")  # grille
    # Wheel arches: a dark band round the top of each wheel, standing out of the skirt.
    for z in (axle, -axle):
        for side in (1, -1):
            seg = 9
            for s in range(seg):
                a0 = math.pi * s / seg
                a1 = math.pi * (s + 1) / seg
                ro, ri = r + 0.14, r + 0.04
                p = [(math.cos(a), math.sin(a)) for a in (a0, a1)]
                x = side * (W / 2 + 0.015)
                # The arch's face, seen from the side.
                pts = [(x, r + ri * p[0][1], z + ri * p[0][0]), (x, r + ro * p[0][1], z + ro * p[0][0]),
                       (x, r + ro * p[1][1], z + ro * p[1][0]), (x, r + ri * p[1][1], z + ri * p[1][0])]
                body.facing_quad(TRIM, pts, (side, 0, 0))
            # The well behind the wheel, dark so the arch reads as an opening.
            body.box(TRIM, (side * (W / 2 - 0.02), (y0 + r + 0.1) / 2 + 0.05, z), (0.02, r + 0.1 - y0 + 0.3, 2 * r + 0.2),
                     faces="X" if side > 0 else "x")
    # Door wells on the right: dark behind each door, seen when it slides open.
    for z in (door_z, rear_door_z):
        body.box(TRIM, (W / 2 + 0.005, door_y, z), (0.01, door_h, door_w), faces="X")
    # Stripes (rub rails) along the sides.
    if style.get("stripes"):
        for y in (0.75, 1.05):
            for side in (1, -1):
                body.box(TRIM, (side * (W / 2 + 0.012), y, -nose / 2), (0.02, 0.06, length - nose - 0.4),
                         faces="X" if side > 0 else "x")

    # The inside: lining, floor, seats, the driver's place, poles.
    inside = Mesh()
    # Lining below the windows and under the roof, so the bus is closed seen from inside.
    inside.box(LINING, (0, (gameplay.FLOOR + belt) / 2, -nose / 2), (W - 0.04, belt - gameplay.FLOOR, length - nose - 0.04),
               inward=True, faces="xXzZ")
    inside.box(LINING, (0, top, -nose / 2), (W - 0.04, 0.02, length - nose - 0.04), inward=True, faces="Y")
    inside.box(FLOOR, (0, gameplay.FLOOR, -nose / 2), (W - 0.14, 0.04, length - nose - 0.14), faces="Y")
    for (x, z) in seats:
        inside.box(SEAT, (x, gameplay.FLOOR + 0.45, z + 0.05), (0.75, 0.12, 0.5), faces="xXYZ")
        inside.box(SEAT, (x, gameplay.FLOOR + 0.85, z - 0.22), (0.75, 0.7, 0.1), faces="YzZ")
    drv_z = body_front - 1.0
    inside.box(SEAT, (-0.6, 1.35, drv_z), (0.6, 0.12, 0.55))
    inside.box(SEAT, (-0.6, 1.7, drv_z - 0.3), (0.6, 0.6, 0.12))
    inside.box(DASH, (-0.6, 1.0, drv_z), (0.7, 0.35, 0.6))  # the raised cab floor
    inside.box(DASH, (0, 1.45, body_front - 0.35), (W - 0.2, 0.5, 0.5))
    # The steering wheel, tilted towards the driver.
    wheel_c = (-0.6, 1.85, body_front - 0.55)
    for s in range(8):
        a0, a1 = 2 * math.pi * s / 8, 2 * math.pi * (s + 1) / 8
        p0 = (wheel_c[0] + 0.22 * math.cos(a0), wheel_c[1] + 0.22 * math.sin(a0) * 0.8, wheel_c[2] - 0.22 * math.sin(a0) * 0.6)
        p1 = (wheel_c[0] + 0.22 * math.cos(a1), wheel_c[1] + 0.22 * math.sin(a1) * 0.8, wheel_c[2] - 0.22 * math.sin(a1) * 0.6)
        mid = tuple((p0[i] + p1[i]) / 2 for i in range(3))
        inside.box(TRIM, mid, (abs(p1[0] - p0[0]) + 0.04, abs(p1[1] - p0[1]) + 0.04, abs(p1[2] - p0[2]) + 0.04))
    inside.box(TRIM, (wheel_c[0], wheel_c[1] - 0.25, wheel_c[2] + 0.15), (0.06, 0.5, 0.06))
    for z in (rear_door_z - 0.7, rear_door_z + 0.8):
        for x in (0.45, -0.45):
            inside.box(POLE, (x, (gameplay.FLOOR + height - 0.1) / 2, z), (0.05, height - 0.1 - gameplay.FLOOR, 0.05), faces="xXzZ")

    # Glass band with pillars; the windscreen and the rear window.
    glass = Mesh()
    tint = Material("Glass", GLASS.color)
    band_h = top - belt
    band_y = (top + belt) / 2
    glass.box(tint, (0, band_y, -nose / 2), (W - 0.04, band_h, length - nose - 0.04), faces="xXzZ")
    screen_lo = 1.0 if not nose else belt
    glass.box(tint, (0, (screen_lo + belt) / 2, body_front - 0.01), (W - 0.5, belt - screen_lo, 0.02), faces="Z")
    pillars = Mesh()
    pitch = style["pillars"]
    for side in (1, -1):
        z = body_front - 0.6
        while z > -half + 0.5:
            blocked = side > 0 and any(abs(z - dz) < door_w / 2 + 0.1 for dz in (door_z, rear_door_z))
            if not blocked:
                pillars.box(TRIM, (side * (W / 2 - 0.005), band_y, z), (0.05, band_h, 0.12),
                            faces="X" if side > 0 else "x")
            z -= pitch
        # The corner pillars, front and back.
        for zc in (body_front - 0.08, -half + 0.08):
            pillars.box(TRIM, (side * (W / 2 - 0.08), band_y, zc), (0.14, band_h, 0.14))
    pillars.box(TRIM, (0, band_y, -half + 0.005), (0.1, band_h, 0.02), faces="z")
    if style.get("tinted"):
        glass.box(TRIM, (0, top - 0.06, -nose / 2), (W - 0.02, 0.12, length - nose - 0.02), faces="xX")

    # Trim: bumpers, lamps, mirrors, signs, wipers.
    trim = Mesh()
    trim.rounded_box(TRIM, (0, 0.45, half + 0.05), (W + 0.04, 0.3, 0.2), 0.08, seg=1)
    trim.rounded_box(TRIM, (0, 0.45, -half - 0.05), (W + 0.04, 0.3, 0.2), 0.08, seg=1)
    lamp_y = 0.85 if not nose else 1.1
    # Head lamps and indicators are nodes of their own, lit by the game; +x is the right.
    heads = Mesh()
    blinkers = {1: Mesh(), -1: Mesh()}
    for side in (1, -1):
        x = side * (W / 2 - 0.35)
        heads.box(HEADLAMP, (x, lamp_y, half + 0.02), (0.45, 0.22, 0.06), faces="xXyYZ")
        blinkers[side].box(INDICATOR, (side * (W / 2 - 0.1), lamp_y, half + 0.03), (0.12, 0.18, 0.04))
        blinkers[side].box(INDICATOR, (side * (W / 2 + 0.01), 1.0, body_front - 0.5), (0.03, 0.08, 0.2))
        blinkers[side].box(INDICATOR, (side * (W / 2 - 0.12), 1.25, -half - 0.02), (0.14, 0.2, 0.04))
        # Mirrors on arms, ahead of the windscreen's top corners.
        trim.box(TRIM, (side * (W / 2 + 0.2), top - 0.1, body_front + 0.1), (0.45, 0.05, 0.05))
        trim.rounded_box(TRIM, (side * (W / 2 + 0.42), top - 0.4, body_front + 0.18), (0.12, 0.5, 0.2), 0.04, seg=1)
        trim.box(MIRROR, (side * (W / 2 + 0.42), top - 0.4, body_front + 0.06), (0.09, 0.45, 0.02), faces="z")
        # Wipers resting at the foot of the windscreen.
        trim.box(TRIM, (side * 0.45, belt + 0.05, body_front + 0.025), (0.8, 0.03, 0.02))
    trim.box(PLATE, (0, 0.45, half + 0.16), (0.52, 0.12, 0.01), faces="Z")
    trim.box(PLATE, (0, 0.45, -half - 0.16), (0.52, 0.12, 0.01), faces="z")
    # The brake lamps, lit by the game while braking.
    brake = Mesh()
    for side in (1, -1):
        brake.box(BRAKE, (side * (W / 2 - 0.12), 0.95, -half - 0.02), (0.16, 0.3, 0.05), faces="xXyYz")
    brake.box(BRAKE, (0, height - 0.2, -half - 0.015), (0.6, 0.06, 0.03))
    # Destination signs: front, above the windscreen, and by the front door.
    trim.box(SIGN, (0, top + 0.18, body_front + 0.015), (W - 0.45, 0.3, 0.03), faces="Z")
    trim.box(SIGN, (W / 2 + 0.01, top - 0.17, door_z - 1.3), (0.02, 0.24, 1.0), faces="X")
    text_blocks = [0.18, 0.08, 0.24, 0.14, 0.2, 0.1, 0.26]
    x = -0.85
    for i, w in enumerate(text_blocks):
        trim.box(SIGN_TEXT, (x + w / 2, top + 0.18, body_front + 0.032), (w, 0.16 if i % 3 else 0.2, 0.01), faces="Z")
        x += w + 0.06
    trim.box(SIGN_TEXT, (W / 2 + 0.022, top - 0.17, door_z - 1.3), (0.01, 0.12, 0.8), faces="X")
    if style.get("bullbar"):
        for side in (1, -1):
            trim.box(CHROME, (side * 0.8, 0.8, half + 0.28), (0.08, 0.8, 0.08))
        trim.box(CHROME, (0, 1.15, half + 0.28), (1.8, 0.08, 0.08))
        trim.box(CHROME, (0, 0.65, half + 0.28), (1.8, 0.08, 0.08))
    if style.get("rack"):
        for z in (-half + 1.5, 0.0, half - 2.5):
            trim.box(TRIM, (0, height + 0.12, z), (W - 0.5, 0.06, 0.08))
        for side in (1, -1):
            trim.box(TRIM, (side * (W / 2 - 0.25), height + 0.18, -0.5), (0.06, 0.06, length - 4.0))
    for u in range(style.get("units", 1)):
        trim.rounded_box(LINING, (0, height + 0.12, -half * 0.3 + u * 3.2), (1.6, 0.25, 2.2), 0.1, seg=1)

    nodes = [Node("Body", mesh=body, children=[Node("Interior", mesh=inside), Node("Pillars", mesh=pillars)]),
             Node("Glass", mesh=glass), Node("Trim", mesh=trim, children=lamp_nodes(brake, heads, blinkers))]
    # Doors: a frame round two panes, origin at the door's middle as the scene places it.
    for name, z in (("Door_Front", door_z), ("Door_Rear", rear_door_z)):
        d = Mesh()
        d.box(GLASS, (0, 0.05, 0), (0.03, door_h - 0.4, door_w - 0.12))
        for dz in (-door_w / 2 + 0.04, 0.0, door_w / 2 - 0.04):
            d.box(TRIM, (0.0, 0, dz), (0.06, door_h, 0.07 if dz else 0.05))
        d.box(TRIM, (0.0, door_h / 2 - 0.08, 0), (0.06, 0.16, door_w))
        d.box(TRIM, (0.0, -door_h / 2 + 0.15, 0), (0.06, 0.3, door_w))
        d.box(CHROME, (0.045, 0.1, -0.07), (0.02, 0.5, 0.03))
        nodes.append(Node(name, translation=(W / 2 + 0.03, door_y, z), mesh=d))
    if k == 3:
        lug = Mesh()
        lug.rounded_box(LINING, (0, height + 0.2, -1), (W - 0.4, 0.4, length * 0.5), 0.15, seg=1)
        nodes.append(Node("Luggage", mesh=lug))
    # Wheels: front left, front right, rear left, rear right, at the scene's wheel spots.
    for name, x, z in (("Wheel_FL", -1, axle), ("Wheel_FR", 1, axle), ("Wheel_RL", -1, -axle), ("Wheel_RR", 1, -axle)):
        nodes.append(Node(name, translation=(x * (W / 2 - 0.1), r, z), mesh=wheel_mesh(r, 0.35, x)))
    return nodes


def car():
    """The traffic car: a saloon, painted by the scene."""
    length, width, r = gameplay.CAR_LENGTH, gameplay.CAR_WIDTH, gameplay.CAR_R
    half = length / 2
    m = Mesh()
    sill, waist = 0.3, 0.9
    m.rounded_box(PAINT, (0, (sill + waist) / 2, 0), (width, waist - sill, length), (0.2, 0.12, 0.35))
    # The cabin: glass sides under a painted roof, set back from the bonnet.
    cab_lo, cab_hi = waist, 1.38
    cz, cl = -0.25, 2.1
    glass = Mesh()
    glass.rounded_box(GLASS, (0, (cab_lo + cab_hi) / 2 - 0.02, cz), (width - 0.16, cab_hi - cab_lo, cl), (0.15, 0.02, 0.45))
    m.rounded_box(PAINT, (0, cab_hi, cz), (width - 0.2, 0.07, cl - 0.5), 0.03, seg=1)
    for z in (cz - 0.05,):
        for side in (1, -1):
            m.box(TRIM, (side * (width / 2 - 0.075), (cab_lo + cab_hi) / 2, z), (0.04, cab_hi - cab_lo - 0.05, 0.08))
    inside = Mesh()
    for z in (0.05, -0.85):
        for side in (1, -1):
            inside.box(SEAT, (side * 0.4, 0.75, z), (0.5, 0.5, 0.45))
    inside.box(DASH, (0, 0.85, 0.7), (width - 0.3, 0.15, 0.3))
    trim = Mesh()
    heads = Mesh()
    blinkers = {1: Mesh(), -1: Mesh()}
    for zz, mat_f in ((half + 0.02, HEADLAMP),):
        for side in (1, -1):
            heads.rounded_box(mat_f, (side * (width / 2 - 0.3), 0.72, zz), (0.4, 0.14, 0.05), (0.04, 0.04, 0.0), seg=1)
    trim.rounded_box(TRIM, (0, 0.38, half + 0.02), (width + 0.02, 0.18, 0.12), 0.05, seg=1)
    trim.rounded_box(TRIM, (0, 0.38, -half - 0.02), (width + 0.02, 0.18, 0.12), 0.05, seg=1)
    trim.box(PLATE, (0, 0.5, half + 0.085), (0.45, 0.1, 0.01), faces="Z")
    for side in (1, -1):
        trim.box(TRIM, (side * (width / 2 + 0.08), 1.0, 0.55), (0.16, 0.1, 0.08))
        blinkers[side].box(INDICATOR, (side * (width / 2 - 0.08), 0.72, half + 0.02), (0.1, 0.1, 0.04))
        blinkers[side].box(INDICATOR, (side * (width / 2 - 0.08), 0.78, -half - 0.02), (0.08, 0.1, 0.04))
    brake = Mesh()
    for side in (1, -1):
        brake.rounded_box(BRAKE, (side * (width / 2 - 0.25), 0.78, -half - 0.01), (0.35, 0.14, 0.05), (0.04, 0.04, 0.0), seg=1)
    axle = half - 0.8
    wells = Mesh()
    for z in (axle, -axle):
        for side in (1, -1):
            wells.box(TRIM, (side * (width / 2 + 0.005), r + 0.05, z), (0.01, 0.45, 2 * r + 0.2), faces="X" if side > 0 else "x")
    nodes = [Node("Body", mesh=m, children=[Node("Interior", mesh=inside), Node("Wells", mesh=wells)]),
             Node("Glass", mesh=glass), Node("Trim", mesh=trim, children=lamp_nodes(brake, heads, blinkers)),
             Node("Wheel_L", mesh=wheel_mesh(r, 0.25, -1, spokes=5)), Node("Wheel_R", mesh=wheel_mesh(r, 0.25, 1, spokes=5))]
    return nodes


# The free-drive vehicles' own shapes.
VEHICLE_LOOKS = {
    "Jeep": {"cab": 0.5, "cab_z": -0.05, "bed": False, "roll": False},
    "Pickup": {"cab": 0.32, "cab_z": 0.18, "bed": True, "roll": False},
    "Buggy": {"cab": 0.0, "cab_z": 0.0, "bed": False, "roll": True},
    "Truck": {"cab": 0.3, "cab_z": 0.3, "bed": True, "box": True, "roll": False},
    "Monster": {"cab": 0.45, "cab_z": 0.0, "bed": False, "roll": False, "lift": 0.5},
}


def vehicle(k):
    name, length, width, height, r = shapes.VEHICLES[k]
    look = VEHICLE_LOOKS[name]
    half = length / 2
    lift = look.get("lift", 0.0)
    base = r + 0.05 + lift
    shell_top = r + height * 0.52 + lift
    body = Mesh()
    body.rounded_box(PAINT, (0, (base + shell_top) / 2, 0), (width, shell_top - base, length * 0.98), (0.15, 0.1, 0.25))
    chassis = Mesh()
    chassis.box(TRIM, (0, r + 0.1 + lift * 0.5, 0), (width * 0.8, 0.25 + lift, length * 0.9))
    glass = Mesh()
    inside = Mesh()
    trim = Mesh()
    if look["cab"]:
        cl = length * look["cab"]
        cz = length * look["cab_z"]
        ch = height * 0.42
        glass.rounded_box(GLASS, (0, shell_top + ch / 2 - 0.02, cz), (width * 0.88, ch, cl), (0.1, 0.02, 0.25))
        body.rounded_box(PAINT, (0, shell_top + ch, cz), (width * 0.86, 0.08, cl * 0.85), 0.03)
        for side in (1, -1):
            body.box(TRIM, (side * width * 0.43, shell_top + ch / 2, cz - cl * 0.1), (0.05, ch, 0.08))
        inside.box(SEAT, (-width * 0.22, shell_top + 0.1, cz - cl * 0.15), (0.5, 0.5, 0.45))
        inside.box(SEAT, (width * 0.22, shell_top + 0.1, cz - cl * 0.15), (0.5, 0.5, 0.45))
        if look.get("box"):
            body.rounded_box(LINING, (0, shell_top + 0.9, -half * 0.35), (width, 1.8, length * 0.55), 0.08, seg=1)
    if look["roll"]:
        for z in (-0.3, 0.6):
            for side in (1, -1):
                trim.box(TRIM, (side * width * 0.38, shell_top + 0.45, z), (0.07, 0.9, 0.07))
            trim.box(TRIM, (0, shell_top + 0.9, z), (width * 0.8, 0.07, 0.07))
        glass.box(GLASS, (0, shell_top + 0.35, 0.95), (width * 0.72, 0.55, 0.03))  # the windscreen
        inside.box(SEAT, (-0.35, shell_top + 0.05, 0.1), (0.45, 0.5, 0.4))
        inside.box(SEAT, (0.35, shell_top + 0.05, 0.1), (0.45, 0.5, 0.4))
        trim.box(TRIM, (0, shell_top + 0.9, 0.15), (width * 0.8, 0.07, 0.9))
    if look["bed"] and not look.get("box"):
        for side in (1, -1):
            body.box(PAINT, (side * (width / 2 - 0.05), shell_top + 0.2, -half * 0.5), (0.1, 0.4, length * 0.45))
        body.box(PAINT, (0, shell_top + 0.2, -half + 0.08), (width, 0.4, 0.1))
    heads = Mesh()
    blinkers = {1: Mesh(), -1: Mesh()}
    for side in (1, -1):
        heads.rounded_box(HEADLAMP, (side * (width / 2 - 0.3), (base + shell_top) / 2 + 0.1, half * 0.98 + 0.01), (0.3, 0.18, 0.05), (0.04, 0.04, 0.0), seg=1)
        blinkers[side].box(INDICATOR, (side * (width / 2 - 0.08), (base + shell_top) / 2 + 0.1, half * 0.98 + 0.01), (0.1, 0.1, 0.04))
    trim.rounded_box(TRIM, (0, base + 0.1, half + 0.03), (width + 0.04, 0.2, 0.16), 0.05, seg=1)
    trim.rounded_box(TRIM, (0, base + 0.1, -half - 0.03), (width + 0.04, 0.2, 0.16), 0.05, seg=1)
    # Wheel arches standing out of the body.
    axle = half - r - 0.3
    for z in (axle, -axle):
        for side in (1, -1):
            trim.rounded_box(TRIM, (side * (width / 2 + 0.04), base + r * 0.35, z), (0.1, 0.12, 2 * r + 0.3), 0.04, seg=1)
    brake = Mesh()
    for side in (1, -1):
        brake.rounded_box(BRAKE, (side * (width / 2 - 0.2), (base + shell_top) / 2 + 0.1, -half * 0.98 - 0.01), (0.25, 0.16, 0.05), (0.04, 0.04, 0.0), seg=1)
    nodes = [Node("Chassis", mesh=chassis), Node("Body", mesh=body, children=[Node("Interior", mesh=inside)]),
             Node("Glass", mesh=glass), Node("Trim", mesh=trim, children=lamp_nodes(brake, heads, blinkers)),
             Node("Wheel_L", mesh=wheel_mesh(r, 0.45, -1, spokes=5)), Node("Wheel_R", mesh=wheel_mesh(r, 0.45, 1, spokes=5))]
    return nodes
