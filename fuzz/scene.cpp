// Scene files, loaded into a dormant scene of a world that has every
// registered class and the shipped materials, clips and prefabs.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "support/SceneChecks.h"
#include "support/Scratch.h"
#include "tools/StateDump.h"

using json = nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::World& world = []() -> engine::World& {
        static engine::World w;
        w.assets().loadFolder(fuzzing::shippedAssets().string(), w.log());
        return w;
    }();
    const std::string text = fuzzing::text(data, size);
    engine::Scene scene(world, "Fuzzed");
    std::string error;
    if (engine::SceneLoader::loadString(text, "fuzzed.json", scene, error)) {
        // What loaded is read back as the state dump reads it: every field of every component.
        const auto roots = scene.roots();
        for (const engine::SceneObject* root : roots) tools::dumpObject(*root).dump();
        for (const auto& o : scene.objects()) fuzzing::checkFinite(*o);
        const json written = json::parse(text);
        const json& objects = written["objects"];
        if (objects.size() == roots.size())
            for (std::size_t i = 0; i < roots.size(); ++i) fuzzing::checkWholeNumbers(objects[i], *roots[i]);
    } else if (error.empty()) {
        fuzzing::fail("a scene is refused without a reason");
    }
    world.log().clear();
    return 0;
}
