"""Traffic lights at the city junctions a bus route drives through: one
TrafficLight at the junction's centre and a pole with its lamp head at the
near right-hand corner of each approach, facing the traffic it stops."""

from .scene import obj, comp, collider
from . import models

# A pole this far from the junction's centre along both streets stands on the
# pavement beyond the corner's flare, short of the buildings.
POLE_CORNER = 13.0
POLE_SIZE = (0.35, 4.2, 0.35)
# Where a waiting car's middle stands: its nose short of the crossing.
STOP_LINE = 13.5
# The crossings begin here: a vehicle nearer the centre is in the junction.
BOX_EDGE = 8.0
GREEN, AMBER, CLEAR = 9.0, 2.5, 1.5
# (name, corner, yaw): each approach by the way its traffic travels; traffic
# keeps right, so its pole stands at its near right-hand corner, facing it.
HEADS = (
    ("Northbound", (POLE_CORNER, -POLE_CORNER), 180.0),
    ("Southbound", (-POLE_CORNER, POLE_CORNER), 0.0),
    ("Eastbound", (-POLE_CORNER, -POLE_CORNER), -90.0),
    ("Westbound", (POLE_CORNER, POLE_CORNER), 90.0),
)


def junction_light(name, id_, pos, first_phase):
    heads = []
    for label, (x, z), yaw in HEADS:
        heads.append(obj(f"{label} Signal", id=f"{id_}{label[0].lower()}", pos=(x, 0, z), rot=(0, yaw, 0), comps=[
            models.model("traffic_light.glb", None, (0.5, 4.2, 0.5), center=(0, 2.1, 0)),
            collider(POLE_SIZE, center=(0, POLE_SIZE[1] / 2, 0))]))
    return obj(name, id=id_, pos=pos, comps=[
        comp("TrafficLight", greenSeconds=GREEN, amberSeconds=AMBER, clearSeconds=CLEAR, firstPhase=first_phase,
             stopLine=STOP_LINE, boxEdge=BOX_EDGE, signals=[h["id"] for h in heads])], children=heads)


def route_lights(prefix, junctions, local):
    """`junctions`: the grid nodes the route turns or runs straight through, with
    their centres. Neighbouring junctions start their cycles half a cycle apart."""
    out = []
    for k, (node, (x, z)) in enumerate(junctions):
        _, i, j = node
        out.append(junction_light(f"Traffic Light {k + 1}", f"{prefix}light{k + 1}", local(x, z),
                                  3 if (i + j) % 2 else 0))
    return out
