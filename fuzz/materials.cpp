// The materials file, read into the assets as at launch.
#include <cmath>

#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "support/Scratch.h"

namespace {

bool finite(const engine::Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("materials");
    folder.write("materials.json", data, size);
    engine::DevLog log;
    engine::Assets assets;
    assets.loadFolder(folder.path().string(), log);
    // JSON holds no infinity: one in a colour is a number too big for its float, which must be refused.
    for (const auto& [name, m] : assets.materials())
        if (!finite(m->color) || !finite(m->horizon))
            fuzzing::fail("material '" + name + "' loads as infinite");
    return 0;
}
