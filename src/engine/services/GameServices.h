#pragma once

#include <string>

#include "engine/core/World.h"

namespace engine {

class OfflineAdService;

// The services of a real run, shared by the desktop game and the headless
// tools: saves and the development log in the user's data folder, the system
// browser, the offline ad service. Sound output is the caller's.
// `dataFolderOverride` replaces the user's data folder when not empty.
Services makeGameServices(const std::string& assetFolder, bool echoLog,
                          const std::string& dataFolderOverride = {});

}  // namespace engine
