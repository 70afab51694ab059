#include "game/GameServices.h"

#include <cstdio>

#include "engine/services/DataFolder.h"
#include "engine/services/FilePreferences.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/SystemBrowser.h"

namespace game {

std::filesystem::path dataFolder() {
    return engine::dataFolder(kDataFolderName);
}

engine::Services makeGameServices(const std::string& assetFolder, engine::DevLog::Echo echo,
                                  const std::string& dataFolderOverride) {
    engine::Services s;
    const std::filesystem::path folder =
        dataFolderOverride.empty() ? dataFolder() : std::filesystem::path(dataFolderOverride);
    auto log = std::make_unique<engine::DevLog>(echo);
    if (folder.empty()) {
        log->error(
            "no usable data folder (HOME and XDG_DATA_HOME are unset or relative): progress is not saved");
        s.prefs = std::make_unique<engine::MemoryPreferences>();
    } else {
        auto prefs = std::make_unique<engine::FilePreferences>(folder, *log);
        // The copy that holds the folder keeps the log there too; another one
        // writes nothing in it, and the player must hear of it even when the
        // log is not echoed.
        if (!prefs->folderHeldElsewhere())
            log->openFileIn(folder);
        else if (echo == engine::DevLog::Echo::None)
            std::fprintf(stderr, "busgame: another copy of the game is using %s; this copy does not save\n",
                         folder.c_str());
        s.prefs = std::move(prefs);
    }
    s.browser = std::make_unique<engine::SystemBrowser>(*log, assetFolder);
    s.ads = std::make_unique<engine::OfflineAdService>(engine::AdTimes{}, log.get());
    s.log = std::move(log);
    return s;
}

}  // namespace game
