/*
 * Turns a free-drive run into timed poses, stores them as checksummed bytes and gives them back
 * interpolated. GhostRecorder, called after each frame, takes the level time from its LevelClock
 * and samples the player until the run ends; beatsGhost then compares the result with the kept
 * one. encodeGhost and decodeGhost must agree field by field, so a change of layout touches both
 * and the format version. decodeGhost passes on only finite poses in time order, the order
 * ghostPoseAt's binary search relies on.
 */
#include "game/Ghost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/KeptFile.h"

namespace game {
namespace {

constexpr std::string_view kMagic = "BUSGHOST";
// An hour of level time at ten poses a second is about a megabyte.
constexpr std::size_t kMaxFileBytes = 16u << 20;
// Magic, version and body length: 8 + 4 + 8 = 20 bytes. A pose takes 36 and the fixed fields 24,
// so a one-pose file is 20 + 24 + 36 + 8 = 88 bytes with its checksum.
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 + 8;
constexpr std::size_t kPoseBytes = 8 + 7 * 4;
constexpr std::size_t kFixedBytes = 4 * 4 + 8;

// Lowest byte first, whatever the machine's own byte order, so the files can move between
// machines.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
std::uint32_t getU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    // Through unsigned char first: a signed char of 0x80 or more would extend its sign over the
    // higher bytes. The caller has checked that the bytes are there.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
std::uint64_t getU64(std::string_view in, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
float getF32(std::string_view in, std::size_t at) {
    return std::bit_cast<float>(getU32(in, at));
}

engine::SceneObject* playerOf(engine::World& world) {
    if (!world.hasScene()) return nullptr;
    engine::SceneObject* o = world.scene().findWithTag("Player");
    return o && o->activeInHierarchy() && o->getComponent<engine::Rigidbody>() ? o : nullptr;
}

}  // namespace

// The body is built first, as the header needs its length and the trailer its checksum. Times and
// floats go in as raw bits, so a decoded track compares equal to the one written.
std::string encodeGhost(const GhostTrack& track) {
    std::string body;
    putU32(body, static_cast<std::uint32_t>(track.level));
    putU32(body, static_cast<std::uint32_t>(track.vehicle));
    putU32(body, static_cast<std::uint32_t>(track.clockSeconds));
    putU32(body, static_cast<std::uint32_t>(track.coins));
    putU64(body, track.poses.size());
    for (const GhostPose& p : track.poses) {
        putU64(body, std::bit_cast<std::uint64_t>(p.time));
        for (const float v : {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x,
                              p.rotation.y, p.rotation.z})
            putU32(body, std::bit_cast<std::uint32_t>(v));
    }
    std::string out(kMagic);
    putU32(out, GhostTrack::kFormatVersion);
    putU64(out, body.size());
    out += body;
    putU64(out, fnv1a(body));
    return out;
}

bool decodeGhost(std::string_view bytes, GhostTrack& out, std::string& why) {
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
        why = "not a ghost file";
        return false;
    }
    if (bytes.size() < kHeaderBytes) {
        why = "truncated: the header ends early";
        return false;
    }
    const std::uint32_t version = getU32(bytes, kMagic.size());
    if (version != GhostTrack::kFormatVersion) {
        why = "written in format version " + std::to_string(version) + ", this game reads version " +
              std::to_string(GhostTrack::kFormatVersion);
        return false;
    }
    const std::uint64_t length = getU64(bytes, kMagic.size() + 4);
    // The header check above keeps the first subtraction from wrapping, and the test against 8
    // guards the second. `length` is compared without adding to it, so a huge value cannot wrap
    // round and pass.
    if (bytes.size() - kHeaderBytes < 8 || length > bytes.size() - kHeaderBytes - 8) {
        why = "truncated: " + std::to_string(bytes.size()) + " bytes where the header promises " +
              std::to_string(kHeaderBytes + length + 8);
        return false;
    }
    if (length != bytes.size() - kHeaderBytes - 8) {
        why = "damaged: more data than the header promises";
        return false;
    }
    const std::string_view body = bytes.substr(kHeaderBytes, length);
    if (getU64(bytes, kHeaderBytes + length) != fnv1a(body)) {
        why = "damaged: the checksum does not match";
        return false;
    }
    if (body.size() < kFixedBytes) {
        why = "damaged: the body ends early";
        return false;
    }
    GhostTrack t;
    t.level = static_cast<int>(getU32(body, 0));
    t.vehicle = static_cast<int>(getU32(body, 4));
    t.clockSeconds = static_cast<int>(getU32(body, 8));
    t.coins = static_cast<int>(getU32(body, 12));
    const std::uint64_t count = getU64(body, 16);
    // Dividing the body's size avoids a product that a wild count could overflow. A body of 96
    // bytes leaves 72 for poses, so the count must be 2 with nothing over.
    if (count != (body.size() - kFixedBytes) / kPoseBytes || (body.size() - kFixedBytes) % kPoseBytes != 0) {
        why = "damaged: the body does not hold the " + std::to_string(count) + " poses it counts";
        return false;
    }
    // Ten a second of level time over the longest run, and the end's.
    const double longest = longestRunSeconds();
    const std::uint64_t most = static_cast<std::uint64_t>(longest * GhostTrack::kRate) + 1;
    if (count > most) {
        why = "damaged: more poses than any run has (" + std::to_string(count) + "; at most " +
              std::to_string(most) + ")";
        return false;
    }
    // The count now matches bytes really present, so a damaged one cannot ask for huge memory
    // here.
    t.poses.reserve(count);
    for (std::size_t i = 0, at = kFixedBytes; i < count; ++i, at += kPoseBytes) {
        GhostPose p;
        p.time = std::bit_cast<double>(getU64(body, at));
        float v[7];
        for (int k = 0; k < 7; ++k) v[k] = getF32(body, at + 8 + 4 * static_cast<std::size_t>(k));
        p.position = {v[0], v[1], v[2]};
        p.rotation = engine::Quat(v[3], v[4], v[5], v[6]);
        // Tested apart from the order, since a comparison with NaN is false and would let it
        // through. Equal times are accepted.
        const bool finite =
            std::isfinite(p.time) && std::all_of(v, v + 7, [](float f) { return std::isfinite(f); });
        if (!finite || (!t.poses.empty() && p.time < t.poses.back().time)) {
            why = "damaged: pose " + std::to_string(i) + " is out of order or not a number";
            return false;
        }
        if (p.time < 0.0 || p.time > longest) {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", p.time);
            why = "damaged: pose " + std::to_string(i) + " is out of time (" + shown +
                  " s; a run's level time goes from 0 to " + std::to_string(static_cast<int>(longest)) + " s)";
            return false;
        }
        // The ghost is drawn turned by it and turned between poses: a recorded one has unit length.
        const float length = glm::length(p.rotation);
        // Loose bounds, as the rotation is stored as read, without normalizing; all zeros has
        // length 0 and fails.
        if (!(length > 0.5f && length < 2.0f)) {
            why = "damaged: pose " + std::to_string(i) + " holds no rotation";
            return false;
        }
        t.poses.push_back(p);
    }
    if (t.level < 1) {
        why = "damaged: no level";
        return false;
    }
    // Assigned only after the last check: a failed decode leaves the caller's track as it was.
    out = std::move(t);
    return true;
}

bool saveGhost(const std::filesystem::path& file, const GhostTrack& track, std::string& why) {
    return keepFile(file, encodeGhost(track), why);
}

bool loadGhost(const std::filesystem::path& file, GhostTrack& out, std::string& why) {
    std::string bytes;
    if (!readKeptFile(file, kMaxFileBytes, "ghost", bytes, why)) return false;
    if (decodeGhost(bytes, out, why)) return true;
    // decodeGhost knows no file name, so it is added here; readKeptFile's messages already carry
    // it.
    why = file.string() + ": " + why;
    return false;
}

std::filesystem::path ghostFile(const std::filesystem::path& dataFolder, int level) {
    return dataFolder / "replays" / ("free-" + std::to_string(level) + ".ghost");
}

GhostPose ghostPoseAt(const GhostTrack& track, double time) {
    const auto& p = track.poses;
    if (p.empty()) return {time};
    if (time <= p.front().time) return {time, p.front().position, p.front().rotation};
    if (time >= p.back().time) return {time, p.back().position, p.back().rotation};
    // The first pose later than `time`. The two returns above rule out both ends, so the pose
    // before it exists. Between poses at 2.0 and 2.1 s, a time of 2.025 gives s = 0.25.
    const auto after =
        std::upper_bound(p.begin(), p.end(), time, [](double t, const GhostPose& q) { return t < q.time; });
    const GhostPose& a = *(after - 1);
    const GhostPose& b = *after;
    const float s = b.time > a.time ? static_cast<float>((time - a.time) / (b.time - a.time)) : 0.0f;
    return {time, glm::mix(a.position, b.position, s), glm::normalize(glm::slerp(a.rotation, b.rotation, s))};
}

bool beatsGhost(const RunRecord& run, const GhostTrack* kept) {
    if (run.mode != RunMode::FreeDrive || run.outcome != RunOutcome::Completed) return false;
    if (!kept) return true;
    // Clock first, coins only on a tie: 42 s left with 3 coins beats 41 s with 10.
    if (run.clockSeconds != kept->clockSeconds) return run.clockSeconds > kept->clockSeconds;
    return run.coins > kept->coins;
}

// Needs a call every frame, since the start is worked out from the frame that first shows the
// drop. With a clock starting at 60, a first 59 seen at world time 12.3 puts the start at 11.3 and
// returns 1.0. A new scene forgets the start.
std::optional<double> LevelClock::observe(const engine::World& world, const RunRecord& run) {
    if (world.scenesStarted() != scene_) {
        scene_ = world.scenesStarted();
        startedAt_.reset();
    }
    // The first second counted down: the clock began to run a second before.
    if (!startedAt_ && run.clockStart > 0 && run.clockSeconds < run.clockStart)
        startedAt_ = world.time() - 1.0;
    if (!startedAt_) return std::nullopt;
    return world.time() - *startedAt_;
}

bool GhostRecorder::observe(engine::World& world, const RunRecord& run) {
    if (world.scenesStarted() != scene_) {
        scene_ = world.scenesStarted();
        recording_ = run.mode == RunMode::FreeDrive && !run.ended();
        track_ = GhostTrack{};
        track_.level = run.level;
        track_.vehicle = run.vehicle;
    }
    if (!recording_) return false;
    const std::optional<double> time = clock_.observe(world, run);
    if (const engine::SceneObject* player = time ? playerOf(world) : nullptr) {
        const double t = *time;
        // On a grid of level time, so that frames of any length give ten a
        // second; and the end's pose always: the ghost stops where the run did.
        const double due = track_.poses.empty() ? t : next_;
        if (t >= due - 1e-9 || run.ended()) {
            track_.poses.push_back({t, player->position(), player->rotation()});
            // Steps on from the due time, not from `t`, so late frames do not shift the grid. Due
            // at 1.1 but sampled at 1.35, the next is due at 1.4: one pose, with the missed ones
            // skipped. The 1e-9 absorbs rounding in the repeated sums.
            next_ = due;
            while (next_ <= t + 1e-9) next_ += 1.0 / GhostTrack::kRate;
        }
    }
    // Reached even without a player or a started clock, so the track may hold no poses. True comes
    // once per run, whatever its outcome, which beatsGhost checks; the track lasts until the next
    // scene resets it.
    if (run.ended()) {
        recording_ = false;
        track_.clockSeconds = run.clockSeconds;
        track_.coins = run.coins;
        return true;
    }
    return false;
}

}  // namespace game
