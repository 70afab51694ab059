// The list of sound clips, read into the assets as at launch.
#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("sounds");
    folder.write("sounds/clips.json", data, size);
    engine::DevLog log;
    engine::Assets assets;
    assets.loadFolder(folder.path().string(), log);
    return 0;
}
