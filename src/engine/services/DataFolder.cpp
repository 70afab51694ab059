/*
 * Picks the per-user data folder from environment values: dataFolder gathers the inputs, and
 * dataFolderFrom applies the order of preference without reading the environment itself.
 */
#include "engine/services/DataFolder.h"

#include <cstdlib>
#include <string>

#include "platform/System.h"

namespace engine {
namespace {
bool usable(const char* value) {
    return value != nullptr && value[0] == '/';
}
}  // namespace

std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home, std::string_view name) {
    if (usable(xdgDataHome)) return std::filesystem::path(xdgDataHome) / name;
    if (usable(home)) return std::filesystem::path(home) / ".local" / "share" / name;
    return {};
}

std::filesystem::path dataFolder(std::string_view name) {
    const char* home = std::getenv("HOME");
    // Stays empty while HOME is usable, so the account lookup runs only when needed; a usable
    // XDG_DATA_HOME still wins over either.
    const std::string account = usable(home) ? std::string() : platform::accountHome().string();
    return dataFolderFrom(std::getenv("XDG_DATA_HOME"), account.empty() ? home : account.c_str(), name);
}
}  // namespace engine
