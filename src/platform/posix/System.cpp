/*
 * Answers questions about the account, clock and process, and tunes the allocator. The functions
 * share no state, and a failed system call gives an empty or zero result instead of an error.
 */
#include "platform/System.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <system_error>
#include <vector>

namespace platform {

std::filesystem::path accountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user id without an account entry is no error to getpwuid_r: it returns 0 and leaves found
    // null.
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

std::string localTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    // The formatted text has to fit in 63 characters and the terminator.
    char text[64] = "";
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

double processCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0.0;
    // 2 s and 500000000 ns give 2.5.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Fixed thresholds also stop glibc moving them with what was last freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // blocks under 32 MB come from the heap
    // Free memory at the top of the heap goes back to the system only beyond 256 MB, so freeing
    // and allocating again costs fewer page faults.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);  // the heap grows 16 MB at a time
#endif
}

std::int64_t peakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // Linux counts kibibytes
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace platform
