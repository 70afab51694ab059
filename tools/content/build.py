"""What the generator writes: every file, as text, by its path under the repository."""

import json

from . import menus, freedrive, gameplay, layouts
from .materials import MATERIALS

# Build index, scene name, aliases, file, maker.
SCENES = [
    (0, "MainMenu_kestrow", ["MainMenu"], "MainMenu_kestrow.json", menus.bus_menu),
    (1, "Garage", [], "Garage.json", menus.garage),
    (2, "LevelList", [], "LevelList.json", menus.level_list),
    (3, "First", [], "First.json", freedrive.first),
    (4, "GamePlay_kestrow", [], "GamePlay_kestrow.json", gameplay.gameplay),
    (5, "GamePlay_kestrowfree", [], "GamePlay_kestrowfree.json", menus.free_menu),
]


def dumps(data):
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def outputs():
    files = {"assets/materials.json": dumps(MATERIALS)}
    build = []
    scenes = {}
    for index, name, aliases, file, make in SCENES:
        entry = {"index": index, "name": name}
        if aliases:
            entry["aliases"] = aliases
        entry["file"] = file
        build.append(entry)
        scenes[name] = make()
        files["assets/scenes/" + file] = dumps(scenes[name])
    for name, data in {**freedrive.prefabs(), **gameplay.prefabs()}.items():
        files["assets/prefabs/" + name + ".json"] = dumps(data)
    files["assets/scenes/build.json"] = dumps({"scenes": build})
    files["assets/ui/layouts.json"] = dumps(layouts.layouts(scenes))
    return files
