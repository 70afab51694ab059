"""The seventeen passengers, one file each.

Feet on y 0, facing +z. The body (pelvis, torso, neck, head, hair, hat) is one
node; each upper and lower arm and leg is a node of its own whose origin is
its joint (shoulder, elbow, hip, knee), so the scene can turn the limbs about
them. The nodes are siblings: each draws alone, wherever the scene puts it.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from content import models as shapes  # noqa: E402

from .glb import Material, Mesh, Node  # noqa: E402

EYE = Material("Eye", (0.06, 0.05, 0.05))
MOUTH = Material("Mouth", (0.55, 0.25, 0.22))


def _tri_fixed(mesh, mat, pts, nors, idx):
    """Smooth triangles, each turned to face the way its vertex normals do."""
    out = []
    for t in range(0, len(idx), 3):
        a, b, c = idx[t:t + 3]
        pa, pb, pc = pts[a], pts[b], pts[c]
        e1 = [pb[i] - pa[i] for i in range(3)]
        e2 = [pc[i] - pa[i] for i in range(3)]
        f = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        avg = [nors[a][i] + nors[b][i] + nors[c][i] for i in range(3)]
        out += [a, c, b] if sum(f[i] * avg[i] for i in range(3)) < 0 else [a, b, c]
    mesh.add(mat, pts, nors, out)


def ellipsoid(mesh, mat, center, radii, rings=6, segments=8, y_from=-1.0):
    """An ellipsoid; `y_from` above -1 leaves off the bottom (a cap of hair)."""
    pts, nors, idx = [], [], []
    top = math.acos(max(-1.0, min(1.0, y_from)))
    for i in range(rings + 1):
        th = top * i / rings
        for j in range(segments + 1):
            ph = 2 * math.pi * j / segments
            d = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
            pts.append(tuple(center[k] + d[k] * radii[k] for k in range(3)))
            nors.append(tuple(d[k] / radii[k] for k in range(3)))
    w = segments + 1
    for i in range(rings):
        for j in range(segments):
            a = i * w + j
            if i > 0:
                idx += [a, a + 1, a + w + 1]
            idx += [a, a + w + 1, a + w]
    _tri_fixed(mesh, mat, pts, nors, idx)


def tube(mesh, mat, center, r_top, r_bottom, y_top, y_bottom, segments=8, depth=1.0, caps=True):
    """An upright tapered tube (elliptic by `depth`), closed at both ends."""
    pts, nors, idx = [], [], []
    slope = (r_bottom - r_top) / max(1e-6, y_top - y_bottom)
    for j in range(segments + 1):
        ph = 2 * math.pi * j / segments
        c, s = math.cos(ph), math.sin(ph)
        for r, y in ((r_top, y_top), (r_bottom, y_bottom)):
            pts.append((center[0] + r * c, center[1] + y, center[2] + r * s * depth))
            nors.append((c, slope, s / depth))
    for j in range(segments):
        a = 2 * j
        idx += [a, a + 2, a + 3, a, a + 3, a + 1]
    _tri_fixed(mesh, mat, pts, nors, idx)
    if caps:
        for r, y, up in ((r_top, y_top, 1.0), (r_bottom, y_bottom, -1.0)):
            cp = [(center[0], center[1] + y, center[2])]
            for j in range(segments):
                ph = 2 * math.pi * j / segments
                cp.append((center[0] + r * math.cos(ph), center[1] + y, center[2] + r * math.sin(ph) * depth))
            ci = []
            for j in range(segments):
                ci += [0, 1 + j, 1 + (j + 1) % segments]
            _tri_fixed(mesh, mat, cp, [(0.0, up, 0.0)] * len(cp), ci)


def figure(m):
    f = shapes.FIGURES[m]
    s = f["h"] / 1.75
    b = f["build"]
    tag = f"P{m + 1:02d}_"
    skin = Material(tag + "Skin", f["skin"], rough=0.8)
    hair = Material(tag + "Hair", f["hair"], rough=0.9)
    top = Material(tag + "Top", f["top"])
    legs = Material(tag + "Legs", f["legs"])
    shoes = Material(tag + "Shoes", f["shoes"], rough=0.5)
    j = shapes.figure_joints(m)
    kid = 1.12 if f.get("child") else 1.0  # children's heads are large for their size

    body = Mesh()
    hip_y = j["UpperLeg_L"][1]
    sh_y = j["UpperArm_L"][1]
    waist = 0.17 * s * b
    # Pelvis, torso and shoulders.
    body.rounded_box(legs, (0, hip_y + 0.02 * s, 0), (2 * waist, 0.16 * s, 0.2 * s * b), 0.05 * s, seg=1)
    torso_top = sh_y + 0.04 * s
    torso_bottom = hip_y + 0.06 * s
    body.rounded_box(top, (0, (torso_top + torso_bottom) / 2, 0), (0.4 * s * b, torso_top - torso_bottom, 0.22 * s * b),
                     (0.07 * s, 0.06 * s, 0.07 * s), seg=1)
    if f.get("skirt"):
        tube(body, legs, (0, 0, 0), waist * 1.02, waist * 1.45, hip_y + 0.06 * s, hip_y - 0.34 * s, segments=10,
             depth=0.75)
    if f.get("coat"):
        tube(body, top, (0, 0, 0), waist * 1.1, waist * 1.35, hip_y + 0.06 * s, hip_y - 0.4 * s, segments=10,
             depth=0.8)
    if "tie" in f:
        tie = Material(tag + "Tie", f["tie"])
        body.box(tie, (0, sh_y - 0.12 * s, 0.112 * s * b), (0.05 * s, 0.26 * s, 0.01), faces="Z")
        body.box(Material(tag + "Collar", (0.95, 0.95, 0.95)), (0, sh_y + 0.015 * s, 0.108 * s * b),
                 (0.11 * s, 0.05 * s, 0.01), faces="Z")
    if "badge" in f:
        badge = Material(tag + "Badge", f["badge"], metal=0.6, rough=0.4)
        body.box(badge, (-0.1 * s * b, sh_y - 0.08 * s, 0.112 * s * b), (0.05 * s, 0.05 * s, 0.01), faces="Z")
    # Neck and head.
    tube(body, skin, (0, 0, 0), 0.045 * s, 0.05 * s, sh_y + 0.12 * s, sh_y, segments=6, caps=False)
    hr = [0.1 * s * kid, 0.12 * s * kid, 0.11 * s * kid]
    hc = (0, sh_y + 0.12 * s + hr[1] * 0.85, 0.01 * s)
    ellipsoid(body, skin, hc, hr, rings=7, segments=10)
    for x in (-0.038, 0.038):
        body.box(EYE, (x * s * kid, hc[1] + 0.015 * s, hc[2] + hr[2] * 0.93), (0.022 * s, 0.022 * s, 0.02), faces="Z")
    body.box(MOUTH, (0, hc[1] - 0.055 * s * kid, hc[2] + hr[2] * 0.88), (0.045 * s, 0.012 * s, 0.02), faces="Z")
    body.box(skin, (0, hc[1] - 0.015 * s, hc[2] + hr[2] * 0.98), (0.025 * s, 0.04 * s, 0.03), faces="xXYZ")  # nose
    style = f["style"]
    if style != "bald":
        cap = [hr[0] * 1.08, hr[1] * 1.04, hr[2] * 1.08]
        ellipsoid(body, hair, (hc[0], hc[1] + 0.012 * s, hc[2] - 0.018 * s), cap, rings=5, segments=10, y_from=-0.1)
    if style == "long":
        body.rounded_box(hair, (0, hc[1] - 0.1 * s, hc[2] - hr[2] * 0.7), (hr[0] * 2.1, 0.3 * s, 0.07 * s), 0.03 * s,
                         seg=1)
    elif style == "bob":
        body.rounded_box(hair, (0, hc[1] - 0.04 * s, hc[2] - hr[2] * 0.35), (hr[0] * 2.2, 0.16 * s, hr[2] * 1.5),
                         0.05 * s, seg=1, faces="xXyYz")
    elif style == "ponytail":
        ellipsoid(body, hair, (0, hc[1] - 0.04 * s, hc[2] - hr[2] * 1.15), (0.045 * s, 0.11 * s, 0.045 * s), rings=4,
                  segments=6)
    hat = f.get("hat")
    if hat:
        hat_mat = Material(tag + "Hat", f.get("hatc", (0.1, 0.12, 0.25)))
        crown = hc[1] + hr[1] * 0.55
        if hat == "hat":
            tube(body, hat_mat, (hc[0], 0, hc[2] - 0.01 * s), hr[0] * 1.05, hr[0] * 1.1, crown + 0.13 * s, crown,
                 segments=10)
            tube(body, hat_mat, (hc[0], 0, hc[2] - 0.01 * s), hr[0] * 1.6, hr[0] * 1.6, crown + 0.01 * s, crown,
                 segments=10)
        else:
            tall = 0.09 if hat == "peaked" else 0.06
            tube(body, hat_mat, (hc[0], 0, hc[2] - 0.01 * s), hr[0] * 1.12, hr[0] * 1.12, crown + tall * s, crown,
                 segments=10, depth=1.05)
            body.box(Material(tag + "Peak", (0.05, 0.05, 0.06)) if hat == "peaked" else hat_mat,
                     (0, crown + 0.01 * s, hc[2] + hr[2] * 1.1), (hr[0] * 1.6, 0.02 * s, 0.1 * s))

    nodes = [Node("Body", mesh=body)]
    sleeve = top if f.get("sleeves") else skin
    for side in ("L", "R"):
        # Each limb hangs below its joint, its top tucked into the part above.
        ua, la = j[f"UpperArm_{side}"], j[f"LowerArm_{side}"]
        upper = Mesh()
        tube(upper, top, (0, 0, 0), 0.055 * s * b, 0.045 * s * b, 0.03 * s, la[1] - ua[1] - 0.01 * s)
        nodes.append(Node(f"UpperArm_{side}", translation=ua, mesh=upper))
        lower = Mesh()
        tube(lower, sleeve, (0, 0, 0), 0.042 * s * b, 0.034 * s * b, 0.01 * s, -0.24 * s, segments=7)
        ellipsoid(lower, skin, (0, -0.285 * s, 0.005 * s), (0.032 * s, 0.055 * s, 0.042 * s), rings=4, segments=6)
        nodes.append(Node(f"LowerArm_{side}", translation=la, mesh=lower))
        ul, ll = j[f"UpperLeg_{side}"], j[f"LowerLeg_{side}"]
        thigh = Mesh()
        tube(thigh, legs, (0, 0, 0), 0.08 * s * b, 0.06 * s * b, 0.02 * s, ll[1] - ul[1] - 0.01 * s)
        nodes.append(Node(f"UpperLeg_{side}", translation=ul, mesh=thigh))
        shin = Mesh()
        bare = f.get("shorts") or f.get("skirt")
        tube(shin, skin if bare else legs, (0, 0, 0), 0.058 * s * b, 0.045 * s * b, 0.0, -ll[1] + 0.07 * s)
        shin.rounded_box(shoes, (0, -ll[1] + 0.04 * s, 0.04 * s), (0.1 * s, 0.08 * s, 0.25 * s), 0.03 * s, seg=1)
        nodes.append(Node(f"LowerLeg_{side}", translation=ll, mesh=shin))
    return [Node("Figure", children=nodes)]
