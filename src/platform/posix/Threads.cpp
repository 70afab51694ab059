/*
 * Pins each thread whose name starts with the prefix to a core of its own and returns how many
 * were pinned. It changes nothing and returns 0 when no thread matches or there are fewer allowed
 * cores than matches.
 */
#include "platform/Threads.h"

#include <sched.h>
#include <sys/types.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace platform {

int spreadThreads(std::string_view prefix) {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);

    // Each thread of this process is a folder under /proc/self/task, its name in "comm".
    std::vector<std::pair<std::string, pid_t>> named;
    std::error_code ec;
    // Threads may end during the walk, so errors go to ec and end the loop instead of throwing.
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream comm(it->path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || !name.starts_with(prefix)) continue;
        try {
            named.emplace_back(name, static_cast<pid_t>(std::stol(it->path().filename().string())));
        } catch (const std::exception&) {
        }
    }
    if (named.empty() || named.size() > cores.size()) return 0;
    // Sorted by name, then id, so the pairing does not hang on folder order. Names compare as
    // text: "w10" comes before "w2". With cores 2, 3 and 5 allowed, two threads get 2 and 3.
    std::sort(named.begin(), named.end());
    int placed = 0;
    for (std::size_t i = 0; i < named.size(); ++i) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cores[i], &one);
        if (sched_setaffinity(named[i].second, sizeof one, &one) == 0) ++placed;
    }
    return placed;
#else
    (void)prefix;
    return 0;
#endif
}

}  // namespace platform
