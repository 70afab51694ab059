// The build list of scenes, read as at launch, then looked up as scene loads do.
#include "engine/scene/BuildList.h"
#include "engine/services/DevLog.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("buildlist");
    const auto file = folder.write("scenes/build.json", data, size);
    engine::DevLog log;
    engine::BuildList list;
    if (!list.loadFile(file.string(), log)) return 0;
    for (const engine::BuildEntry& e : list.entries()) {
        if (list.byName(e.name) == nullptr)
            fuzzing::fail("a listed scene is not found by its name: " + e.name);
        if (e.index >= 0 && list.byIndex(e.index) != &e)
            fuzzing::fail("a listed scene is not found by its index: " + e.name);
    }
    return 0;
}
