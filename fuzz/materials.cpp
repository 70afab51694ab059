// The materials file, read into the assets as at launch.
#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("materials");
    folder.write("materials.json", data, size);
    engine::DevLog log;
    engine::Assets assets;
    assets.loadFolder(folder.path().string(), log);
    return 0;
}
