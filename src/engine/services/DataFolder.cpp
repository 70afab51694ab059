#include "engine/services/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {
namespace {
bool usable(const char* value) {
    return value != nullptr && value[0] == '/';
}

const char* accountHome() {
    thread_local std::vector<char> buffer(16384);
    thread_local passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return nullptr;
    return found->pw_dir;
}
}  // namespace

std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home) {
    if (usable(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "busgame";
    if (usable(home)) return std::filesystem::path(home) / ".local" / "share" / "busgame";
    return {};
}

std::filesystem::path dataFolder() {
    const char* home = std::getenv("HOME");
    if (!usable(home)) home = accountHome();
    return dataFolderFrom(std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace engine
