// The saves: the input is "prefs.json" in an otherwise empty data folder,
// read by the preferences store as the game does at start.
#include "engine/services/DevLog.h"
#include "engine/services/FilePreferences.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("prefs");
    folder.clear();
    folder.write("prefs.json", data, size);
    engine::DevLog log;
    engine::FilePreferences prefs(folder.path(), log);
    // A write after a damaged load goes through the save path the player would hit next.
    prefs.setInt("fuzz", prefs.getInt("fuzz") + 1);
    return 0;
}
