/*
 * Builds the services for a run, choosing stored or memory-only preferences by whether there is a
 * data folder. The log is made first because the preferences and the browser are handed it.
 */
#include "engine/services/GameServices.h"

#include "engine/services/DataFolder.h"
#include "engine/services/FilePreferences.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/SystemBrowser.h"

namespace engine {

Services makeGameServices(const std::string& assetFolder, bool echoLog,
                          const std::string& dataFolderOverride) {
    Services s;
    const std::filesystem::path folder =
        dataFolderOverride.empty() ? dataFolder() : std::filesystem::path(dataFolderOverride);
    auto log = std::make_unique<DevLog>(echoLog);
    if (folder.empty()) {
        log->error(
            "no usable data folder (HOME and XDG_DATA_HOME are unset or relative): progress is not saved");
        s.prefs = std::make_unique<MemoryPreferences>();
    } else {
        // Opened before the preferences load, so that their messages reach the file; a failure
        // here does not stop the start.
        log->openFileIn(folder);
        s.prefs = std::make_unique<FilePreferences>(folder, *log);
    }
    s.browser = std::make_unique<SystemBrowser>(*log, assetFolder);
    s.ads = std::make_unique<OfflineAdService>();
    // Moving the pointer leaves the DevLog itself in place, so references to it stay valid.
    s.log = std::move(log);
    return s;
}

}  // namespace engine
