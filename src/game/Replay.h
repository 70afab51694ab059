#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Input.h"
#include "game/RunRecord.h"

namespace game {

// One level run as its inputs: where it started, the saved values and static
// fields it started from, and every frame's controls and wall time. The
// simulation is deterministic, so feeding them in again from the same start
// goes through the same states.
struct Replay {
    // Raised whenever a file written before would no longer play the same.
    static constexpr std::uint32_t kFormatVersion = 1;

    struct Frame {
        engine::InputFrame input;
        double seconds = 0.0;
    };
    // A button of the scene's UI clicked before the frame of index `frame`,
    // named by its object's path from a root.
    struct Click {
        std::uint32_t frame = 0;
        std::string button;
        friend bool operator==(const Click&, const Click&) = default;
    };

    std::uint64_t contentVersion = 0;
    RunMode mode = RunMode::None;
    int level = 0;    // from 1
    int vehicle = 0;  // from 0
    std::map<std::string, int, std::less<>> prefs;
    // Every static field as "Class.field" and its value as JSON text.
    std::map<std::string, std::string> statics;
    std::vector<Frame> frames;
    std::vector<Click> clicks;

    friend bool operator==(const Replay& a, const Replay& b) {
        if (a.frames.size() != b.frames.size()) return false;
        for (std::size_t i = 0; i < a.frames.size(); ++i)
            if (!(a.frames[i].input == b.frames[i].input) || a.frames[i].seconds != b.frames[i].seconds)
                return false;
        return a.contentVersion == b.contentVersion && a.mode == b.mode && a.level == b.level &&
               a.vehicle == b.vehicle && a.prefs == b.prefs && a.statics == b.statics && a.clicks == b.clicks;
    }
};

// The file's bytes: a header with the format and content versions and the
// body's length, the body (runs of unchanged frames folded into a count), and
// a checksum of the body.
std::string encodeReplay(const Replay& replay);
// False, with the reason in `why`, for bytes that are not a whole replay of
// this format made from this content (`contentVersion`).
bool decodeReplay(std::string_view bytes, std::uint64_t contentVersion, Replay& out, std::string& why);

// Written as saves are: a temporary file, synced, renamed over the old one.
// False, with the file and the reason in `why`.
bool saveReplay(const std::filesystem::path& file, const Replay& replay, std::string& why);
// False, with a message naming the file and the reason, for a missing,
// damaged, truncated, other-version or other-content file.
bool loadReplay(const std::filesystem::path& file, std::uint64_t contentVersion, Replay& out,
                std::string& why);

// A digest of the asset files a run's simulation reads (scenes, prefabs,
// materials): two builds with equal digests play a replay alike. Reads the
// files once, which costs a few milliseconds at launch.
std::uint64_t contentVersionOf(const std::filesystem::path& assetDir);

// Where the last run of a level is kept, under the data folder.
std::filesystem::path replayFile(const std::filesystem::path& dataFolder, RunMode mode, int level);

}  // namespace game
