// Prefab files: the input is a prefab beside the shipped ones (so that it may
// instance them), placed by a scene that instances it with overrides.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "support/SceneChecks.h"
#include "support/Scratch.h"
#include "tools/StateDump.h"

namespace {

struct Setup {
    fuzzing::Scratch folder{"prefab"};
    engine::World world;

    Setup() {
        const auto shipped = fuzzing::shippedAssets();
        folder.link("materials.json", shipped / "materials.json");
        folder.link("sounds", shipped / "sounds");
        for (const auto& p : std::filesystem::directory_iterator(shipped / "prefabs"))
            folder.link("prefabs" / p.path().filename(), p.path());
        world.assets().loadFolder(folder.path().string(), world.log());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    setup.folder.write("prefabs/Fuzzed.json", data, size);
    engine::Scene scene(setup.world, "Fuzzed");
    std::string error;
    const bool loaded = engine::SceneLoader::loadString(
        R"({"objects": [{"prefab": "Fuzzed", "id": "a"},
                        {"prefab": "Fuzzed", "id": "b", "name": "B", "active": false,
                         "overrides": {"": {"tag": "Player"}}}]})",
        "fuzzed-scene.json", scene, error);
    // What loaded is read back as the state dump reads it: every field of every component.
    if (loaded) {
        const auto roots = scene.roots();
        for (const engine::SceneObject* root : roots) tools::dumpObject(*root).dump();
        for (const auto& o : scene.objects()) fuzzing::checkFinite(*o);
        fuzzing::checkWholeNumbers(nlohmann::json::parse(fuzzing::text(data, size)), *roots.front());
    }
    setup.world.log().clear();
    return 0;
}
