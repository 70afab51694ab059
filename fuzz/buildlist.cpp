// The build list of scenes, read as at launch, then looked up as scene loads do.
#include <nlohmann/json.hpp>

#include "engine/scene/BuildList.h"
#include "engine/services/DevLog.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("buildlist");
    const auto file = folder.write("scenes/build.json", data, size);
    engine::DevLog log;
    engine::BuildList list;
    if (!list.loadFile(file.string(), log)) return 0;
    // An accepted list is taken as written: each scene at the index the file gives it.
    const auto written = nlohmann::json::parse(fuzzing::text(data, size), nullptr, false);
    const auto& scenes = written["scenes"];
    for (std::size_t i = 0; i < list.entries().size(); ++i)
        if (scenes[i].contains("index") && scenes[i]["index"] != nlohmann::json(list.entries()[i].index))
            fuzzing::fail("scene " + std::to_string(i) + " is listed at " + scenes[i]["index"].dump() +
                          " but loads at " + std::to_string(list.entries()[i].index));
    for (const engine::BuildEntry& e : list.entries()) {
        if (list.byName(e.name) == nullptr)
            fuzzing::fail("a listed scene is not found by its name: " + e.name);
        if (e.index >= 0 && list.byIndex(e.index) != &e)
            fuzzing::fail("a listed scene is not found by its index: " + e.name);
    }
    return 0;
}
