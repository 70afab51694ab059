"""The shared materials (assets/materials.json)."""


def _c(r, g, b, a=None):
    return [r, g, b] if a is None else [r, g, b, a]


# The bus bodies start in the first colour of the menu's paint table, each a
# little different so the six buses tell apart before they are painted.
BUS_BODIES = [f"BusBody_{i}" for i in range(1, 7)]
VEHICLE_PAINTS = ["PaintRed", "PaintBlue", "PaintBlack"]

MATERIALS = {
    "SkyMenu": {"color": _c(0.36, 0.55, 0.82), "sky": True, "horizon": _c(0.85, 0.88, 0.95)},
    # The city's haze softens the far blocks; off-road, the dust in the air
    # closes in sooner and is warmer.
    "SkyCity": {"color": _c(0.32, 0.52, 0.85), "sky": True, "horizon": _c(0.8, 0.84, 0.9), "haze": 0.0032},
    "SkyOffroad": {"color": _c(0.45, 0.62, 0.78), "sky": True, "horizon": _c(0.9, 0.82, 0.66), "haze": 0.0045},
    "BusBody_1": {"color": _c(0.96, 0.76, 0.05)},
    "BusBody_2": {"color": _c(0.85, 0.18, 0.15)},
    "BusBody_3": {"color": _c(0.12, 0.45, 0.85)},
    "BusBody_4": {"color": _c(0.2, 0.6, 0.3)},
    "BusBody_5": {"color": _c(0.92, 0.92, 0.9)},
    "BusBody_6": {"color": _c(0.55, 0.3, 0.7)},
    "PaintRed": {"color": _c(0.8, 0.1, 0.1)},
    "PaintBlue": {"color": _c(0.1, 0.3, 0.8)},
    "PaintBlack": {"color": _c(0.08, 0.08, 0.1)},
    "Glass": {"color": _c(0.55, 0.75, 0.85, 0.6)},
    "Tyre": {"color": _c(0.08, 0.08, 0.08)},
    "Chrome": {"color": _c(0.75, 0.77, 0.8)},
    "Seat": {"color": _c(0.25, 0.28, 0.4)},
    "Floor": {"color": _c(0.3, 0.3, 0.32)},
    "Asphalt": {"color": _c(0.22, 0.22, 0.24)},
    "RoadLine": {"color": _c(0.95, 0.95, 0.9)},
    "Crossing": {"color": _c(0.92, 0.92, 0.92)},
    "Pavement": {"color": _c(0.62, 0.6, 0.57)},
    "Concrete": {"color": _c(0.7, 0.7, 0.68)},
    "Building_1": {"color": _c(0.78, 0.7, 0.6)},
    "Building_2": {"color": _c(0.6, 0.64, 0.7)},
    "Building_3": {"color": _c(0.7, 0.5, 0.42)},
    "Building_4": {"color": _c(0.85, 0.83, 0.76)},
    "Roof": {"color": _c(0.35, 0.3, 0.3)},
    "Grass": {"color": _c(0.33, 0.55, 0.25)},
    "Dirt": {"color": _c(0.55, 0.42, 0.28)},
    "Sand": {"color": _c(0.8, 0.72, 0.52)},
    "Rock": {"color": _c(0.48, 0.46, 0.44)},
    "Water": {"color": _c(0.15, 0.4, 0.65, 0.8)},
    "Leaves": {"color": _c(0.2, 0.48, 0.2)},
    "Bark": {"color": _c(0.4, 0.28, 0.18)},
    "Station": {"color": _c(0.2, 0.55, 0.85, 0.35)},
    "DropStation": {"color": _c(0.9, 0.45, 0.15, 0.35)},
    "Shelter": {"color": _c(0.25, 0.35, 0.5)},
    "Gate": {"color": _c(0.1, 0.8, 0.3, 0.7)},
    "Coin": {"color": _c(1.0, 0.82, 0.1)},
    "Danger": {"color": _c(0.85, 0.1, 0.1, 0.5)},
    "Barrier": {"color": _c(0.95, 0.55, 0.12)},
    "Rain": {"color": _c(0.7, 0.8, 0.95, 0.35)},
    "Skin": {"color": _c(0.87, 0.7, 0.56)},
    "Hair": {"color": _c(0.2, 0.15, 0.1)},
    "Cloth_1": {"color": _c(0.2, 0.3, 0.6)},
    "Cloth_2": {"color": _c(0.6, 0.2, 0.25)},
    "Cloth_3": {"color": _c(0.25, 0.5, 0.3)},
    "Cloth_4": {"color": _c(0.5, 0.45, 0.35)},
    "Cloth_5": {"color": _c(0.15, 0.15, 0.18)},
    "Cloth_6": {"color": _c(0.8, 0.7, 0.2)},
    "CarRed": {"color": _c(0.75, 0.12, 0.12)},
    "CarBlue": {"color": _c(0.15, 0.3, 0.7)},
    "CarWhite": {"color": _c(0.9, 0.9, 0.9)},
    "CarGrey": {"color": _c(0.45, 0.47, 0.5)},
    "CarGreen": {"color": _c(0.2, 0.5, 0.3)},
    "CarYellow": {"color": _c(0.9, 0.75, 0.1)},
    "Showroom": {"color": _c(0.55, 0.57, 0.6)},
    "Turntable": {"color": _c(0.3, 0.32, 0.36)},
}
