#include "platform/System.h"

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace platform {

std::filesystem::path accountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = "";
    std::tm utc{};
    if (!gmtime_r(&now, &utc)) return {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return stamp;
}

std::int64_t peakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // Linux counts kibibytes
}

}  // namespace platform
