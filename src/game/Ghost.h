#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/RunRecord.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// Where the player's vehicle was at a moment of a run's level time (scaled
// seconds since its level clock began to run).
struct GhostPose {
    double time = 0.0;
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    friend bool operator==(const GhostPose&, const GhostPose&) = default;
};

// The best free-drive run of a level as its vehicle's path: drawn along the
// next runs of the level, it never enters their simulation.
struct GhostTrack {
    // Raised whenever a file written before would be read differently.
    static constexpr std::uint32_t kFormatVersion = 1;
    // Poses a second of level time.
    static constexpr double kRate = 10.0;

    int level = 0;         // from 1
    int vehicle = 0;       // from 0
    int clockSeconds = 0;  // what the level clock showed as the run ended: seconds left
    int coins = 0;
    std::vector<GhostPose> poses;  // in time order
    friend bool operator==(const GhostTrack&, const GhostTrack&) = default;
};

// The file's bytes: a header with the format version and the body's length,
// the body, and a checksum of the body.
std::string encodeGhost(const GhostTrack& track);
// False, with the reason in `why`, for bytes that are not a whole track of this format.
bool decodeGhost(std::string_view bytes, GhostTrack& out, std::string& why);
// Written as saves are: a temporary file, synced, renamed over the old one.
bool saveGhost(const std::filesystem::path& file, const GhostTrack& track, std::string& why);
// False, with a message naming the file and the reason, for a missing,
// damaged, truncated or other-version file.
bool loadGhost(const std::filesystem::path& file, GhostTrack& out, std::string& why);

// Where a free-drive level's best run is kept, under the data folder.
std::filesystem::path ghostFile(const std::filesystem::path& dataFolder, int level);

// The pose at `time`, between the two poses around it; held at the ends.
GhostPose ghostPoseAt(const GhostTrack& track, double time);

// Whether the ended run `run`, driven along `poses`, takes the kept best's
// place (`kept` null: none kept): a completed free-drive run with more of the
// clock left, or as much and more coins. A tie keeps the old one.
bool beatsGhost(const RunRecord& run, const GhostTrack* kept);

// A free-drive run's level time, read from its clock as shown: the run and
// the best it races start together when the player lets the clock run, however
// long the start panel stood before.
class LevelClock {
  public:
    // After every frame: the level time, or nothing while the clock has not begun.
    std::optional<double> observe(const engine::World& world, const RunRecord& run);

  private:
    std::uint64_t scene_ = 0;
    std::optional<double> startedAt_;  // world time
};

// Samples the player's vehicle of the free-drive run in play, after every frame.
class GhostRecorder {
  public:
    // True in the frame the run ended, its track whole.
    bool observe(engine::World& world, const RunRecord& run);
    // The run in play, or the last one's, up to the frame it ended.
    const GhostTrack& track() const { return track_; }

  private:
    std::uint64_t scene_ = 0;
    bool recording_ = false;
    LevelClock clock_;
    double next_ = 0.0;  // the level time of the next pose
    GhostTrack track_;
};

}  // namespace game
