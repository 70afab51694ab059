"""A small glTF 2.0 binary writer and the mesh pieces the vehicles are built from.

Everything is made here from numbers, so the files are the same on every run:
no timestamps, no generator-specific extras, floats rounded before packing.
"""

import json
import math
import struct

# A box face by letter: the axis of its normal and the normal's sign (upper case outwards along +).
FACE_AXES = {"X": (0, 1), "x": (0, -1), "Y": (1, 1), "y": (1, -1), "Z": (2, 1), "z": (2, -1)}


def _r(v):
    return round(float(v), 5)


class Material:
    def __init__(self, name, color=(0.8, 0.8, 0.8, 1.0), emissive=(0.0, 0.0, 0.0), metal=0.0, rough=0.7,
                 texture=None):
        self.name = name
        self.texture = texture  # an image file's uri, relative to the model
        self.color = tuple(color) if len(color) == 4 else (*color, 1.0)
        self.emissive = tuple(emissive)
        self.metal = metal
        self.rough = rough


class Mesh:
    """Triangles by material, counter-clockwise seen from outside."""

    def __init__(self):
        self.parts = {}  # material name -> (positions, normals, indices)
        self.uvs = {}    # material name -> texture coordinates, one per position, for textured parts
        self.materials = {}

    def _part(self, mat):
        self.materials[mat.name] = mat
        return self.parts.setdefault(mat.name, ([], [], []))

    def tri_count(self):
        return sum(len(p[2]) // 3 for p in self.parts.values())

    def add(self, mat, positions, normals, indices, uvs=None):
        pos, nor, idx = self._part(mat)
        base = len(pos)
        if uvs is not None or mat.name in self.uvs:
            uv = self.uvs.setdefault(mat.name, [(0.0, 0.0)] * base)
            uv.extend(tuple(map(float, t)) for t in (uvs or [(0.0, 0.0)] * len(positions)))
        pos.extend(tuple(map(float, p)) for p in positions)
        nor.extend(_normalise(n) for n in normals)
        idx.extend(base + i for i in indices)

    def quad(self, mat, a, b, c, d, normal=None, uvs=None):
        """a, b, c, d counter-clockwise seen from the side the face shows."""
        n = normal or _normalise(_cross(_sub(b, a), _sub(d, a)))
        self.add(mat, [a, b, c, d], [n] * 4, [0, 1, 2, 0, 2, 3], uvs)

    def facing_quad(self, mat, pts, normal):
        """A quad that shows towards `normal`, whichever way its corners run."""
        # The diagonals: sound even when one edge has no length.
        n = _cross(_sub(pts[2], pts[0]), _sub(pts[3], pts[1]))
        if sum(n[i] * normal[i] for i in range(3)) < 0:
            pts = [pts[0], pts[3], pts[2], pts[1]]
        self.quad(mat, *pts, normal=normal)

    def box(self, mat, center, size, inward=False, faces="xXyYzZ"):
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        s = -1 if inward else 1
        for f in faces:
            axis, sign = FACE_AXES[f]
            u, v = [(1, 2), (2, 0), (0, 1)][axis]
            corners = []
            for du, dv in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
                p = [0.0, 0.0, 0.0]
                p[axis] = sign
                p[u] = du * sign
                p[v] = dv
                corners.append(p)
            if inward:
                corners.reverse()
            pts = [(cx + p[0] * hx, cy + p[1] * hy, cz + p[2] * hz) for p in corners]
            n = [0.0, 0.0, 0.0]
            n[axis] = sign * s
            self.add(mat, pts, [tuple(n)] * 4, [0, 1, 2, 0, 2, 3])

    def rounded_box(self, mat, center, size, radius, seg=2, faces="xXyYzZ"):
        """A box whose edges and corners are rounded by `radius` (per axis a
        tuple, so edges can be rounder along some axes than others)."""
        half = [size[i] / 2 for i in range(3)]
        rad = radius if isinstance(radius, (tuple, list)) else (radius,) * 3
        rad = [min(rad[i], half[i] * 0.999) for i in range(3)]
        inner = [half[i] - rad[i] for i in range(3)]
        # Grid coordinates on a face: the flat middle plus seg steps round each edge.
        def coords(i):
            if rad[i] <= 1e-6:
                return [-1.0, 1.0]
            steps = [math.sin(math.pi / 2 * k / seg) for k in range(seg + 1)]
            lo = [-(inner[i] + rad[i] * s) for s in reversed(steps)]
            hi = [inner[i] + rad[i] * s for s in steps]
            vals = lo + (hi if inner[i] > 1e-6 else hi[1:])
            return [v / half[i] for v in vals]
        for f in faces:
            axis, sign = FACE_AXES[f]
            u, v = [(1, 2), (2, 0), (0, 1)][axis]
            cu, cv = coords(u), coords(v)
            pts, nors = [], []
            for b in cv:
                for a in cu:
                    g = [0.0, 0.0, 0.0]
                    g[axis] = float(sign)
                    g[u] = a * sign
                    g[v] = b
                    p = [g[i] * half[i] for i in range(3)]
                    q = [max(-inner[i], min(inner[i], p[i])) for i in range(3)]
                    d = [p[i] - q[i] for i in range(3)]
                    # Map the box point onto the rounded surface: out from the inner box.
                    e = [d[i] / rad[i] if rad[i] > 1e-6 else 0.0 for i in range(3)]
                    ln = math.sqrt(sum(x * x for x in e)) or 1.0
                    pos = [q[i] + (e[i] / ln) * rad[i] if rad[i] > 1e-6 else p[i] for i in range(3)]
                    if rad[axis] <= 1e-6:
                        pos[axis] = p[axis]
                    nrm = [e[i] / ln for i in range(3)]
                    if sum(x * x for x in nrm) < 1e-9:
                        nrm = [0.0, 0.0, 0.0]
                        nrm[axis] = float(sign)
                    pts.append((center[0] + pos[0], center[1] + pos[1], center[2] + pos[2]))
                    nors.append(tuple(nrm))
            w = len(cu)
            idx = []
            for j in range(len(cv) - 1):
                for i in range(w - 1):
                    a0 = j * w + i
                    idx += [a0, a0 + 1, a0 + w + 1, a0, a0 + w + 1, a0 + w]
            self.add(mat, pts, nors, idx)

    def lathe(self, mat, profile, segments, center=(0, 0, 0), axis_sign=1):
        """Turns a profile of (radius, offset along x) points about the x axis;
        the profile runs so that its outside is on the right when walking it."""
        pts, nors, idx = [], [], []
        for s in range(segments + 1):
            a = 2 * math.pi * s / segments
            ca, sa = math.cos(a), math.sin(a)
            for k, (rr, xx) in enumerate(profile):
                pts.append((center[0] + xx * axis_sign, center[1] + rr * ca, center[2] + rr * sa))
                # Profile normal from the neighbours, turned with the ring.
                p0 = profile[max(k - 1, 0)]
                p1 = profile[min(k + 1, len(profile) - 1)]
                dr, dx = p1[0] - p0[0], p1[1] - p0[1]
                nr, nx = dx, -dr
                nors.append((nx * axis_sign, nr * ca, nr * sa))
        n = len(profile)
        for s in range(segments):
            for k in range(n - 1):
                a0 = s * n + k
                b0 = (s + 1) * n + k
                if axis_sign > 0:
                    idx += [a0, b0, b0 + 1, a0, b0 + 1, a0 + 1]
                else:
                    idx += [a0, a0 + 1, b0 + 1, a0, b0 + 1, b0]
        self.add(mat, pts, nors, idx)

    def disc(self, mat, radius, segments, center, axis, sign):
        """A flat disc facing `sign` along `axis` (0, 1 or 2)."""
        u, v = [(1, 2), (2, 0), (0, 1)][axis]
        pts = [tuple(center)]
        for s in range(segments):
            a = 2 * math.pi * s / segments
            p = list(center)
            p[u] += radius * math.cos(a)
            p[v] += radius * math.sin(a)
            pts.append(tuple(p))
        n = [0.0, 0.0, 0.0]
        n[axis] = float(sign)
        idx = []
        for s in range(segments):
            a, b = 1 + s, 1 + (s + 1) % segments
            idx += [0, a, b] if sign > 0 else [0, b, a]
        self.add(mat, pts, [tuple(n)] * len(pts), idx)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _normalise(n):
    ln = math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])
    return (0.0, 1.0, 0.0) if ln < 1e-12 else (n[0] / ln, n[1] / ln, n[2] / ln)


class Node:
    def __init__(self, name, translation=(0, 0, 0), mesh=None, children=()):
        self.name = name
        self.translation = tuple(translation)
        self.mesh = mesh
        self.children = list(children)


def write_glb(path, roots, extra_materials=()):
    """Writes the node trees to `path`. Materials come from the meshes, plus
    any given that no mesh uses (a lamp's lit look)."""
    materials, mat_index = [], {}
    images, image_index = [], {}

    def material(m):
        if m.name not in mat_index:
            mat_index[m.name] = len(materials)
            entry = {"name": m.name,
                     "pbrMetallicRoughness": {"baseColorFactor": [_r(c) for c in m.color],
                                              "metallicFactor": _r(m.metal), "roughnessFactor": _r(m.rough)}}
            if m.texture:
                if m.texture not in image_index:
                    image_index[m.texture] = len(images)
                    images.append({"uri": m.texture})
                entry["pbrMetallicRoughness"]["baseColorTexture"] = {"index": image_index[m.texture]}
            if any(m.emissive):
                entry["emissiveFactor"] = [_r(c) for c in m.emissive]
            if m.color[3] < 1.0:
                entry["alphaMode"] = "BLEND"
            materials.append(entry)
        return mat_index[m.name]

    blob = bytearray()
    views, accessors, meshes, nodes = [], [], [], []

    def view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    def add_mesh(mesh):
        prims = []
        for name in sorted(mesh.parts):
            pos, nor, idx = mesh.parts[name]
            if len(pos) > 65535:
                raise ValueError(f"{path}: mesh part {name} has more than 65535 vertices")
            pr = [tuple(_r(c) for c in p) for p in pos]
            nr = [tuple(_r(c) for c in n) for n in nor]
            pv = view(b"".join(struct.pack("<3f", *p) for p in pr), 34962)
            nv = view(b"".join(struct.pack("<3f", *n) for n in nr), 34962)
            iv = view(struct.pack(f"<{len(idx)}H", *idx), 34963)
            lo = [min(p[i] for p in pr) for i in range(3)]
            hi = [max(p[i] for p in pr) for i in range(3)]
            accessors.append({"bufferView": pv, "componentType": 5126, "count": len(pr), "type": "VEC3",
                              "min": [struct.unpack("<f", struct.pack("<f", v))[0] for v in lo],
                              "max": [struct.unpack("<f", struct.pack("<f", v))[0] for v in hi]})
            accessors.append({"bufferView": nv, "componentType": 5126, "count": len(nr), "type": "VEC3"})
            accessors.append({"bufferView": iv, "componentType": 5123, "count": len(idx), "type": "SCALAR"})
            n = len(accessors)
            attributes = {"POSITION": n - 3, "NORMAL": n - 2}
            if name in mesh.uvs:
                uv = [tuple(_r(c) for c in t) for t in mesh.uvs[name]]
                accessors.append({"bufferView": view(b"".join(struct.pack("<2f", *t) for t in uv), 34962),
                                  "componentType": 5126, "count": len(uv), "type": "VEC2"})
                attributes["TEXCOORD_0"] = len(accessors) - 1
            prims.append({"attributes": attributes, "indices": n - 1, "material": material(mesh.materials[name])})
        meshes.append({"primitives": prims})
        return len(meshes) - 1

    def add_node(node):
        entry = {"name": node.name}
        index = len(nodes)
        nodes.append(entry)
        if any(node.translation):
            entry["translation"] = [_r(c) for c in node.translation]
        if node.mesh is not None and node.mesh.parts:
            entry["mesh"] = add_mesh(node.mesh)
        kids = [add_node(c) for c in node.children]
        if kids:
            entry["children"] = kids
        return index

    scene_nodes = [add_node(r) for r in roots]
    for m in extra_materials:
        material(m)
    while len(blob) % 4:
        blob.append(0)
    doc = {"asset": {"version": "2.0", "generator": "busgame tools/make-models"},
           "scene": 0, "scenes": [{"nodes": scene_nodes}], "nodes": nodes, "meshes": meshes,
           "materials": materials, "accessors": accessors, "bufferViews": views,
           "buffers": [{"byteLength": len(blob)}]}
    if images:
        # One texture per image, each repeating with mipmaps (the sampler's defaults).
        doc["images"] = images
        doc["textures"] = [{"source": i} for i in range(len(images))]
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    while len(text) % 4:
        text += b" "
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(blob), 0x004E4942) + bytes(blob)
    with open(path, "wb") as f:
        f.write(out)


def triangles(roots):
    total = 0
    stack = list(roots)
    while stack:
        n = stack.pop()
        if n.mesh is not None:
            total += n.mesh.tri_count()
        stack.extend(n.children)
    return total
