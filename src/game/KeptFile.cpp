/*
 * Writes and reads run files through the platform layer, turning its results into messages that
 * name the path, and supplies the checksum and the time limit that ghost decoding checks against.
 */
#include "game/KeptFile.h"

#include <algorithm>
#include <system_error>

#include "flow/Timer.h"
#include "platform/Files.h"

namespace game {

int longestRunSeconds() {
    // Worked out once, on the first call. Levels are tried from 1 until a negative time marks the
    // end; a longest clock of 300 s would give 1500.
    static const int seconds = [] {
        int clock = 0;
        for (int level = 1; Timer::secondsFor(level) >= 0; ++level)
            clock = std::max(clock, Timer::secondsFor(level));
        return clock + 20 * 60;
    }();
    return seconds;
}

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h) {
    // Unsigned bytes keep the sign out of the xor, and the product wraps at 64 bits by design. No
    // bytes return `h` unchanged.
    for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

bool keepFile(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = file.parent_path().string() + ": cannot make the folder: " + ec.message();
        return false;
    }
    const std::string problem = platform::replaceFileDurably(file, bytes);
    if (!problem.empty()) why = file.string() + ": " + problem;
    return problem.empty();
}

bool readKeptFile(const std::filesystem::path& file, std::size_t maxBytes, std::string_view kind,
                  std::string& bytes, std::string& why) {
    std::string error;
    switch (platform::readRegularFile(file, maxBytes, bytes, error)) {
        case platform::ReadStatus::Ok:
            return true;
        case platform::ReadStatus::Missing:
            why = file.string() + ": no such " + std::string(kind) + " file";
            return false;
        default:
            why = file.string() + ": " + error;
            return false;
    }
}

}  // namespace game
