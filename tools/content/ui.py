"""UI helpers for the 1280x720 canvas: rect is the centre, extent the size,
relative to the nearest ancestor widget's centre (or the canvas corner at the root)."""

from .scene import obj, comp

W, H = 1280, 720


def bind(target, cls, op, arg=None):
    b = {"target": target, "class": cls, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def panel(name, *, id=None, active=None, rect=(W / 2, H / 2), extent=(W, H),
          color=(0.08, 0.1, 0.14, 0.92), children=(), extra=(), switch=True):
    """A full-screen (or sized) backdrop that buttons can show and hide."""
    comps = [comp("Image", rect=[rect[0], rect[1], 0], extent=[extent[0], extent[1], 0], color=list(color))]
    if switch:
        comps.append(comp("ObjectSwitch"))
    comps.extend(extra)
    return obj(name, id=id, active=active, comps=comps, children=list(children))


def text(name, rect, extent, value, *, size=28, color=(1, 1, 1, 1), id=None, active=None, extra=()):
    return obj(name, id=id, active=active, comps=[
        comp("Text", rect=[rect[0], rect[1], 0], extent=[extent[0], extent[1], 0], color=list(color),
             text=value, fontSize=float(size)),
        *extra])


def image(name, rect, extent, color, *, id=None, active=None, children=(), extra=()):
    return obj(name, id=id, active=active, comps=[
        comp("Image", rect=[rect[0], rect[1], 0], extent=[extent[0], extent[1], 0], color=list(color)),
        *extra], children=list(children))


def button(name, rect, label, clicks, *, extent=(260, 72), id=None, active=None,
           interactable=None, color=(0.95, 0.62, 0.1, 1), children=(), extra=()):
    """Touch-sized by default (72 px high)."""
    return obj(name, id=id, active=active, comps=[
        comp("Button", rect=[rect[0], rect[1], 0], extent=[extent[0], extent[1], 0], color=list(color),
             label=label, interactable=interactable, onClick=list(clicks)),
        *extra], children=list(children))


def show(target):
    return bind(target, "ObjectSwitch", "activate")


def hide(target):
    return bind(target, "ObjectSwitch", "deactivate")


def grid(n, cols, centre, spacing):
    """Centres of n cells in rows of `cols`, around `centre`."""
    rows = (n + cols - 1) // cols
    out = []
    for i in range(n):
        r, c = divmod(i, cols)
        x = centre[0] + (c - (cols - 1) / 2) * spacing[0]
        y = centre[1] + (r - (rows - 1) / 2) * spacing[1]
        out.append((x, y))
    return out
