#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The folder that holds a program's saved progress and development log:
// <XDG_DATA_HOME>/<name>, or <HOME>/.local/share/<name>. A variable counts
// only when it is set, non-empty and absolute: a relative value would make the
// save follow whatever folder the game was started from. Empty when neither
// variable is usable.
std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home, std::string_view name);

// The same from this process's environment, falling back to the home folder
// of the user's account entry when HOME is unusable.
std::filesystem::path dataFolder(std::string_view name);

}  // namespace engine
