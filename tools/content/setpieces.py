"""Scene pieces drawn by the off-road, free-drive and showroom models (tools/models):
each keeps the box it stood for as its placeholder, and its collider as it was."""

from .scene import obj, comp, collider
from .models import model

OFFROAD = "offroad.glb"
FREEDRIVE = "freedrive.glb"
SHOWROOM = "showroom.glb"


def tree(name, pos, *, height=6, pine=False):
    """A tree felt at its trunk; the placeholder is the trunk too."""
    node = f"{'Pine' if pine else 'Tree'}_{height}"
    return obj(name, pos=pos, comps=[
        model(OFFROAD, node, (0.5, height * 0.5, 0.5), center=(0, height * 0.25, 0), material="Bark"),
        collider((0.6, height * 0.5, 0.6), center=(0, height * 0.25, 0)),
    ])


def fence(material):
    """A fence section for a barrier, in the barrier's own material."""
    def look(size, centre):
        return model(OFFROAD, "Fence", size, center=centre, material=material)
    return look


def hill(size):
    return model(OFFROAD, f"Hill_{int(size[1])}", size, material="Grass")
