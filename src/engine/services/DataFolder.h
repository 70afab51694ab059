#pragma once

#include <filesystem>

namespace engine {

// The folder that holds the player's saved progress and the development log:
// <XDG_DATA_HOME>/busgame, or <HOME>/.local/share/busgame. A variable counts
// only when it is set, non-empty and absolute: a relative value would make the
// save follow whatever folder the game was started from. Empty when neither
// variable is usable.
std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home);

// The same from this process's environment, falling back to the home folder
// of the user's account entry when HOME is unusable.
std::filesystem::path dataFolder();

}  // namespace engine
