// Scene files, loaded into a dormant scene of a world that has every
// registered class and the shipped materials, clips and prefabs.
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "support/Scratch.h"
#include "tools/StateDump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::World& world = []() -> engine::World& {
        static engine::World w;
        w.assets().loadFolder(fuzzing::shippedAssets().string(), w.log());
        return w;
    }();
    engine::Scene scene(world, "Fuzzed");
    std::string error;
    // What loaded is read back as the state dump reads it: every field of every component.
    if (engine::SceneLoader::loadString(fuzzing::text(data, size), "fuzzed.json", scene, error))
        for (const engine::SceneObject* root : scene.roots()) tools::dumpObject(*root).dump();
    world.log().clear();
    return 0;
}
