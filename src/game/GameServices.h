#pragma once

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/services/DevLog.h"

namespace game {

// The game's folder under the user's data folder: saves, settings, the log.
inline constexpr const char* kDataFolderName = "busgame";

// <XDG_DATA_HOME>/busgame or <HOME>/.local/share/busgame; empty when neither is usable.
std::filesystem::path dataFolder();

// The services of a real run, shared by the desktop game and the headless
// tools: saves and the development log in the user's data folder, the system
// browser, the offline ad service. Sound output is the caller's. `echo` says
// which log lines also go to the terminal.
// `dataFolderOverride` replaces the user's data folder when not empty.
engine::Services makeGameServices(const std::string& assetFolder, engine::DevLog::Echo echo,
                                  const std::string& dataFolderOverride = {});

}  // namespace game
