"""Where each scene's widgets go on canvases of other shapes than 1280x720:
their anchors, and their layout on a 720x1280 portrait canvas
(docs/rendering.md, "Window shapes").

Worked out from the landscape layout by a few rules, so that a screen added
or changed keeps a sensible portrait form without a word here; PORTRAIT holds
the placements the rules cannot guess, by scene and object path.
"""

from .ui import W, H

PW, PH = H, W  # the portrait canvas
MARGIN = 20
ROW_GAP = 24
# How far from the centre, as a part of the parent's size, a widget counts as
# kept to an edge: across, the outer quarters; down, the outer fifths.
EDGE_X, EDGE_Y = 0.25, 0.3
CENTRE = [0.5, 0.5, 0.5, 0.5]
STRETCH = [0, 0, 1, 1]
WIDGETS = ("Image", "Text", "Button")

GARAGE_VEHICLES = ("Buggy", "Jeep", "Monster", "Pickup", "Truck")

# Placements the rules cannot guess: (rect, extent) in the portrait frame of
# the widget's parent (the canvas's top-left corner at the root).
PORTRAIT = {
    "MainMenu_kestrow": {
        # The colour swatches under the bus, the choice and Back at the foot.
        "Main/Bus Select/Title": ((0, -520), (680, 60)),
        "Main/Bus Select/Select": ((150, 540), (300, 80)),
        "Main/Bus Select/Buy": ((150, 540), (300, 80)),
        "Main/Bus Select/Back": ((-200, 540), (200, 80)),
        "Main/Bus Select/Previous Bus": ((-290, 0), (110, 110)),
        "Main/Bus Select/Next Bus": ((290, 0), (110, 110)),
        "Main/Bus Select/Lock": ((0, -230), (120, 120)),
        **{f"Main/Bus Select/Colour {i}": ((-240 + (i - 1) * 120, 400), (90, 90)) for i in range(1, 6)},
        "Main/Privacy Consent/Dialog": ((0, 0), (680, 560)),
        "Main/Privacy Consent/Title": ((0, -200), (620, 60)),
        "Main/Privacy Consent/Message": ((0, -80), (620, 160)),
        "Main/Privacy Consent/Read": ((0, 80), (360, 80)),
        "Main/Privacy Consent/Accept": ((0, 190), (360, 80)),
        "Main/Not Available": ((PW / 2, PH / 2), (640, 320)),
        "Main/Mode Selection/Free Drive": ((0, 300), (340, 90)),
    },
    "GamePlay_kestrow": {
        # The clock to the left of the top row: the centre is the buttons' by then.
        "Gameplay UI/HUD/Clock": ((130, 50), (200, 70)),
        "Gameplay UI/HUD/Tip": ((PW / 2, 130), (680, 80)),
        # Shown as some levels start: above the driving controls.
        "Gameplay UI/Rate Prompt": ((PW / 2, 720), (620, 180)),
    },
    "Garage": {
        # The title, the coins and the price tag each on their own; the colour
        # and view buttons in two lines under the turntable.
        "Garage UI/Title": ((170, 45), (300, 60)),
        "Garage UI/Coins": ((560, 45), (260, 60)),
        **{f"Garage UI/Price {k}": ((PW / 2, 125), (300, 70)) for k in range(1, 6)},
        "Garage UI/Previous View": ((250, 1060), (180, 72)),
        "Garage UI/Next View": ((470, 1060), (180, 72)),
        **{f"Showroom/Turntable/{v}/Colour Previous": ((250, 960), (180, 72)) for v in GARAGE_VEHICLES},
        **{f"Showroom/Turntable/{v}/Colour Next": ((470, 960), (180, 72)) for v in GARAGE_VEHICLES},
    },
    "First": {
        # Over the steering buttons, which keep the corner.
        "HUD/Controls": ((110, 1040), (160, 72)),
        "HUD/Clock": ((130, 50), (200, 70)),
        # The sound switches and the pause in a line right of the clock.
        "HUD/Sound": ((330, 50), (130, 80)),
        "HUD/Mute": ((475, 50), (130, 80)),
        "HUD/Pause": ((640, 50), (90, 80)),
        "HUD/Gates": ((130, 130), (200, 70)),
        "HUD/Tip": ((PW / 2 + 110, 130), (460, 80)),
    },
}


def _widget(o):
    for c in o.get("components", []):
        if c.get("type") in WIDGETS:
            return c
    return None


def _edge_x(x, parent_w, portrait_w):
    """Near a side, a widget keeps its distance to that side; else its place from the centre."""
    if x > parent_w * EDGE_X:
        return portrait_w / 2 - (parent_w / 2 - x)
    if x < -parent_w * EDGE_X:
        return -portrait_w / 2 + (parent_w / 2 + x)
    return x


def _edge_y(y, parent_h, portrait_h):
    if y > parent_h * EDGE_Y:
        return portrait_h / 2 - (parent_h / 2 - y)
    if y < -parent_h * EDGE_Y:
        return -portrait_h / 2 + (parent_h / 2 + y)
    return y * 1.5


def _anchor(v, size, edge=EDGE_X):
    return 1 if v > size * edge else 0 if v < -size * edge else 0.5


def _rows(kids):
    """The children set in rows, as (row of indices, left, right), top to bottom."""
    rows = {}
    for i, (_, w) in enumerate(kids):
        rows.setdefault(round(w["rect"][1]), []).append(i)
    out = []
    for y in sorted(rows):
        cells = rows[y]
        if len(cells) < 2:
            continue
        left = min(kids[i][1]["rect"][0] - kids[i][1]["extent"][0] / 2 for i in cells)
        right = max(kids[i][1]["rect"][0] + kids[i][1]["extent"][0] / 2 for i in cells)
        out.append((cells, left, right))
    return out


def _wide_rows(kids):
    """The rows too wide for a portrait canvas, as groups to flow together."""
    groups = []
    for cells, left, right in _rows(kids):
        if right - left <= PW - 2 * MARGIN:
            continue
        sizes = {tuple(kids[i][1]["extent"][:2]) for i in cells}
        size = sizes.pop() if len(sizes) == 1 else None
        # Rows of the same cells one under the other are one grid.
        if size is not None and groups and groups[-1][0] == size:
            groups[-1][1].extend(sorted(cells, key=lambda i: kids[i][1]["rect"][0]))
        else:
            groups.append((size, sorted(cells, key=lambda i: kids[i][1]["rect"][0])))
    return groups


def _flow(cells, y, upward):
    """Cells (index, width, height) as many to a line as fit, lines centred,
    from `y` down, or for a row kept to the bottom, up to it."""
    gap = 40
    lines, line, width = [], [], 0
    for cell in cells:
        need = cell[1] if not line else width + gap + cell[1]
        if line and need > PW - 2 * MARGIN:
            lines.append(line)
            line, need = [], cell[1]
        line.append(cell)
        width = need
    lines.append(line)
    step = max(h for _, _, h in cells) + ROW_GAP
    out = {}
    for n, line in enumerate(lines):
        ly = y - (len(lines) - 1 - n) * step if upward else y + n * step
        x = -(sum(w for _, w, _ in line) + gap * (len(line) - 1)) / 2
        for i, w, _ in line:
            out[i] = (x + w / 2, ly)
            x += w + gap
    return out


def _portrait_children(kids, parent_w, parent_h):
    """Portrait places for the widgets right under one that fills the canvas."""
    places = {}
    # A row that fits stays one, centred when its place would take it off the canvas.
    for cells, left, right in _rows(kids):
        if right - left > PW - 2 * MARGIN or (left >= -PW / 2 + MARGIN and right <= PW / 2 - MARGIN):
            continue
        shift = -(left + right) / 2
        for i in cells:
            x, y = kids[i][1]["rect"][:2]
            places[i] = (x + shift, _edge_y(y, parent_h, PH))
    for _, group in _wide_rows(kids):
        ys = [kids[i][1]["rect"][1] for i in group]
        upward = min(ys) > parent_h * EDGE_Y
        y = _edge_y(max(ys) if upward else min(ys), parent_h, PH)
        cells = [(i, *kids[i][1]["extent"][:2]) for i in group]
        places.update(_flow(cells, y, upward))
    out = []
    for i, (path, w) in enumerate(kids):
        x, y = w["rect"][:2]
        px, py = places.get(i, (_edge_x(x, parent_w, PW), _edge_y(y, parent_h, PH)))
        out.append((path, [_anchor(x, parent_w), _anchor(y, parent_h, EDGE_Y)] * 2, ((px, py), _narrowed(w))))
    return out


def _narrowed(w):
    """A widget too wide for the portrait canvas takes its width and runs to more lines instead."""
    ew, eh = w["extent"][:2]
    if ew <= PW - 2 * MARGIN:
        return ew, eh
    return PW - 2 * MARGIN, eh * -(-ew // (PW - 2 * MARGIN))


def _n(v):
    r = round(float(v), 3)
    return int(r) if r == int(r) else r


def _entry(anchors, portrait):
    e = {}
    if anchors != CENTRE:
        e["anchors"] = anchors
    if portrait is not None:
        (x, y), (w, h) = portrait
        e["portrait"] = {"rect": [_n(x), _n(y)], "extent": [_n(w), _n(h)]}
    return e


def _widget_kids(o, path):
    """The widgets right under `o`, through objects that have none: (path, object, widget)."""
    out = []
    for k in o.get("children", []):
        if "name" not in k:
            continue  # a prefab's instance: no UI comes from prefabs
        here = f"{path}/{k['name']}"
        w = _widget(k)
        if w is None:
            out.extend(_widget_kids(k, here))
        else:
            out.append((here, k, w))
    return out


def scene_layouts(scene_name, scene):
    """The placements of one scene's widgets: {object path: placement}."""
    fixed = PORTRAIT.get(scene_name, {})
    out = {}

    def put(path, anchors, portrait):
        e = _entry(anchors, fixed.get(path, portrait))
        if e and path not in out:
            out[path] = e

    def root(path, w):
        x, y = w["rect"][:2]
        ew, eh = w["extent"][:2]
        if (ew, eh) == (W, H) and (x, y) == (W / 2, H / 2):
            put(path, STRETCH, ((PW / 2, PH / 2), (PW, PH)))
            return True
        cx, cy = x - W / 2, y - H / 2
        put(path, [_anchor(cx, W), _anchor(cy, H, EDGE_Y)] * 2,
            ((PW / 2 + _edge_x(cx, W, PW), PH / 2 + _edge_y(cy, H, PH)), _narrowed(w)))
        return False

    def walk(path, o, w, fills):
        kids = _widget_kids(o, path)
        if fills:
            for kid_path, anchors, place in _portrait_children([(p, kw) for p, _, kw in kids], *w["extent"][:2]):
                put(kid_path, anchors, place)
        for kid_path, k, kw in kids:
            walk(kid_path, k, kw, False)

    def top(o, path):
        here = f"{path}/{o['name']}" if path else o["name"]
        w = _widget(o)
        if w is None:
            for k in o.get("children", []):
                if "name" in k:
                    top(k, here)
            return
        walk(here, o, w, root(here, w))

    for o in scene.get("objects", []):
        if "name" in o:
            top(o, "")
    # Fixed places for widgets the rules leave alone.
    for path, place in fixed.items():
        if path not in out:
            out[path] = _entry(CENTRE, place)
    return {p: out[p] for p in sorted(out)}


def layouts(scenes):
    """{scene name: scene data} to the file the front end reads."""
    return {"scenes": {name: scene_layouts(name, data) for name, data in scenes.items()}}
