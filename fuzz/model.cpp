// A model file, read into the assets as a scene's model renderer would.
#include <cmath>

#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("model");
    folder.write("models/input.glb", data, size);
    engine::DevLog log;
    engine::Assets assets;
    assets.loadFolder(folder.path().string(), log);
    const engine::Model* m = assets.model("models/input.glb", log);
    if (!m) {
        if (log.lines().size() != 1) fuzzing::fail("a model that fails must say why, once");
        return 0;
    }
    // Everything a loaded model hands the renderer must be drawable as it stands.
    for (const engine::ModelNode& n : m->nodes) {
        if (n.parent >= static_cast<int>(&n - m->nodes.data()))
            fuzzing::fail("a node comes before its parent");
        for (const engine::ModelPart& p : n.parts) {
            const engine::Mesh* mesh = assets.mesh(p.mesh);
            if (!mesh) fuzzing::fail("a part without a mesh");
            for (const std::uint16_t i : mesh->data.indices)
                if (i >= mesh->data.vertices.size()) fuzzing::fail("an index past the vertices");
        }
    }
    return 0;
}
