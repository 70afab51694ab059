"""Writes every model under the given folder (default assets/models)."""

import math
import os
import sys
import tempfile

from . import city, figures, lights, setpieces, vehicles
from .glb import triangles, write_glb


def check_winding(roots, name):
    """Every triangle must face the way its normals say: a flipped face is
    culled from the side it should show."""
    stack = list(roots)
    while stack:
        n = stack.pop()
        stack.extend(n.children)
        if n.mesh is None:
            continue
        for mat, (pos, nor, idx) in n.mesh.parts.items():
            for t in range(0, len(idx), 3):
                a, b, c = (pos[i] for i in idx[t:t + 3])
                e1 = [b[i] - a[i] for i in range(3)]
                e2 = [c[i] - a[i] for i in range(3)]
                f = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
                if math.sqrt(sum(x * x for x in f)) < 1e-9:
                    continue
                avg = [sum(nor[i][j] for i in idx[t:t + 3]) for j in range(3)]
                if sum(f[j] * avg[j] for j in range(3)) < 0:
                    raise SystemExit(f"{name}: node {n.name}, material {mat}: triangle {t // 3} faces inwards")


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    shipped = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "models")
    if "--check" in sys.argv[1:]:
        # The committed files must be what the generator writes now.
        with tempfile.TemporaryDirectory() as tmp:
            write_all(tmp, quiet=True)
            stale = []
            for name in sorted(os.listdir(tmp)):
                path = os.path.join(shipped, name)
                with open(os.path.join(tmp, name), "rb") as a:
                    fresh = a.read()
                if not os.path.exists(path) or open(path, "rb").read() != fresh:
                    stale.append(name)
            with tempfile.TemporaryDirectory() as tex:
                city.write_textures(tex)
                textures = os.path.join(shipped, "..", "textures")
                for name in sorted(os.listdir(tex)):
                    path = os.path.join(textures, name)
                    if not os.path.exists(path) or open(path, "rb").read() != open(os.path.join(tex, name), "rb").read():
                        stale.append(name)
            if stale:
                raise SystemExit("stale models (run tools/make-models): " + ", ".join(stale))
        return
    write_all(args[0] if args else shipped)


# The lit looks each file carries beside the vehicles' lamps.
LIT = {"traffic_light.glb": vehicles.LIT + lights.LIT}


def write_all(out, quiet=False):
    os.makedirs(out, exist_ok=True)
    # The pictures the city's models name, in the folder beside theirs.
    if not quiet:
        city.write_textures(os.path.join(out, "..", "textures"))
    models = {f"bus{k + 1}.glb": vehicles.bus(k) for k in range(6)}
    models["car.glb"] = vehicles.car()
    models.update(city.models())
    for k, v in enumerate(vehicles.shapes.VEHICLES):
        models[f"{v[0].lower()}.glb"] = vehicles.vehicle(k)
    models["offroad.glb"] = setpieces.offroad()
    models["freedrive.glb"] = setpieces.freedrive()
    models["showroom.glb"] = setpieces.showroom()
    models["traffic_light.glb"] = lights.traffic_light()
    for m in range(len(figures.shapes.FIGURES)):
        models[figures.shapes.figure_file(m)] = figures.figure(m)
    for name, roots in models.items():
        check_winding(roots, name)
        write_glb(os.path.join(out, name), roots, extra_materials=LIT.get(name, vehicles.LIT))
        if not quiet:
            print(f"{name}: {triangles(roots)} triangles")


main()
