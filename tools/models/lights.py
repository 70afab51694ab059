"""The city's traffic light: a pole on its collider box with a lamp head at
the top. Its three lamps are nodes of their own, lit by the game by name
("Signal_Red", "Signal_Amber", "Signal_Green"), each with a dark look and a lit
one ("_On"). The lamps face +z, towards the traffic the light stops."""

from .glb import Material, Mesh, Node

POLE = Material("SignalPole", (0.18, 0.19, 0.2), metal=0.6, rough=0.5)
HOUSING = Material("SignalHousing", (0.08, 0.09, 0.08))
RED = Material("SignalRed", (0.3, 0.04, 0.03), emissive=(0.03, 0.0, 0.0))
AMBER = Material("SignalAmber", (0.32, 0.2, 0.03), emissive=(0.03, 0.02, 0.0))
GREEN = Material("SignalGreen", (0.03, 0.25, 0.1), emissive=(0.0, 0.03, 0.01))
RED_ON = Material("SignalRed_On", (1.0, 0.12, 0.08), emissive=(1.0, 0.1, 0.05))
AMBER_ON = Material("SignalAmber_On", (1.0, 0.65, 0.05), emissive=(1.0, 0.6, 0.0))
GREEN_ON = Material("SignalGreen_On", (0.15, 1.0, 0.45), emissive=(0.1, 1.0, 0.4))
LIT = [RED_ON, AMBER_ON, GREEN_ON]

HEAD_Y = 3.6     # the head's middle above the ground
LAMP_STEP = 0.34  # between the lamps' centres


def traffic_light():
    pole = Mesh()
    pole.box(POLE, (0, 0.05, 0), (0.5, 0.1, 0.5), faces="xXzZY")
    pole.box(POLE, (0, 1.6, 0), (0.16, 3.1, 0.16), faces="xXzZ")
    head = Mesh()
    head.box(HOUSING, (0, HEAD_Y, 0), (0.42, 1.1, 0.3))
    lamps = []
    for k, (name, mat) in enumerate((("Signal_Red", RED), ("Signal_Amber", AMBER), ("Signal_Green", GREEN))):
        y = HEAD_Y + LAMP_STEP * (1 - k)
        m = Mesh()
        m.box(mat, (0, y, 0.17), (0.24, 0.24, 0.04), faces="xXyYZ")
        # A visor over each lamp, so it reads from a distance as a light.
        head.box(HOUSING, (0, y + 0.14, 0.24), (0.3, 0.03, 0.14), faces="yYxXZ")
        lamps.append(Node(name, mesh=m))
    return [Node("Pole", mesh=pole), Node("Head", mesh=head, children=lamps)]
