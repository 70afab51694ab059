// Replay and ghost files say how long they are before what they hold, and a
// run of unchanged frames takes a few bytes however long it is. No run lasts
// longer than the longest level clock with twenty minutes to spare (the start
// and end panels, pauses), at 60 frames and ten ghost poses a second: a file
// that claims more is refused at once, whatever its checksum says, and a long
// stretch of held controls stays one frame in memory until it is played. A
// ghost's poses are drawn as they stand: each must be a place and a rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/JsonInput.h"
#include "flow/Timer.h"
#include "game/Ghost.h"
#include "game/KeptFile.h"
#include "game/Replay.h"
#include "support/TempFolder.h"

namespace {

using game::GhostPose;
using game::GhostTrack;
using game::Replay;

constexpr std::uint64_t kContent = 0x0badc0ffee0ddf00ull;

void countdownsIn(const nlohmann::json& v, int& most) {
    if (v.is_object()) {
        if (v.value("type", "") == "Coundowntimer" && v.contains("totaltime"))
            most = std::max(most, v["totaltime"].get<int>());
        for (const auto& [key, child] : v.items()) countdownsIn(child, most);
    } else if (v.is_array()) {
        for (const auto& child : v) countdownsIn(child, most);
    }
}

// Seconds on the longest level clock of all: the bus levels' table and every
// free-drive countdown in the shipped scenes.
int longestLevelClock() {
    int most = 0;
    for (int level = 1; game::Timer::secondsFor(level) >= 0; ++level)
        most = std::max(most, game::Timer::secondsFor(level));
    for (const auto& entry : std::filesystem::directory_iterator(BUSGAME_ASSET_DIR "/scenes")) {
        const engine::JsonFile scene = engine::readJsonFile(entry.path(), engine::kSceneJson);
        EXPECT_TRUE(scene.good()) << scene.error;
        countdownsIn(scene.value, most);
    }
    EXPECT_GT(most, 0);
    return most;
}

std::uint64_t longestRunSeconds() {
    static const std::uint64_t seconds = static_cast<std::uint64_t>(longestLevelClock()) + 20 * 60;
    return seconds;
}

void putVarint(std::string& out, std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>(v | 0x80));
    out.push_back(static_cast<char>(v));
}

void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A whole file as a faulty build or a hand would make it: a bus level 1 run
// whose frames are one run of `frames` unchanged frames, with a good checksum.
std::string heldFor(std::uint64_t frames) {
    std::string body("\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 11);
    putVarint(body, frames);
    body.push_back('\0');
    putVarint(body, frames);
    putVarint(body, 0);  // no clicks
    std::string file = "BUSREPLAY";
    file.append("\x01\x00\x00\x00", 4);
    putU64(file, kContent);
    putU64(file, body.size());
    file += body;
    putU64(file, game::fnv1a(body));
    return file;
}

TEST(ReplayBounds, AFileClaimingMoreFramesThanAnyRunIsRefusedAndALongStretchStaysOneFrame) {
    const std::uint64_t most = longestRunSeconds() * 60;
    const struct {
        const char* what;
        std::uint64_t frames;
        bool good;
    } cases[] = {
        {"as long as the longest run", most, true},
        {"a frame longer", most + 1, false},
        {"a hundred million frames", 100'000'000, false},
        {"512 million frames", std::uint64_t{1} << 29, false},
        {"past 32 bits", std::uint64_t{1} << 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Replay back;
        std::string why;
        // Stops at once: unfolded, the next cases would take gigabytes.
        ASSERT_EQ(game::decodeReplay(heldFor(c.frames), kContent, back, why), c.good) << why;
        if (!c.good) {
            EXPECT_EQ(why.rfind("damaged: ", 0), 0u) << why;
            EXPECT_NE(why.find("more frames than any run"), std::string::npos) << why;
            EXPECT_TRUE(back.frames.empty());
            continue;
        }
        ASSERT_EQ(back.frames.size(), most);
        // Every frame of the stretch is the one frame kept for it.
        EXPECT_EQ(&back.frames[0], &back.frames[most - 1]);
        EXPECT_EQ(back.frames[most / 2].seconds, 0.0);
    }
}

bool sameBits(const Replay::Frame& a, const Replay::Frame& b) {
    return std::memcmp(&a.input.steer, &b.input.steer, sizeof(float)) == 0 &&
           a.input.throttle == b.input.throttle && a.input.keys == b.input.keys && a.seconds == b.seconds;
}

// As a vector of frames holds them, but each stretch of identical ones (to the
// bit: a -0 steer is not a 0 one) is one frame in memory.
TEST(ReplayFrames, AStretchOfIdenticalFramesIsOneFrameAndEveryFrameStillReadsInOrder) {
    Replay::Frame held, negativeZero, pressed;
    held.seconds = negativeZero.seconds = pressed.seconds = 1.0 / 60.0;
    held.input.throttle = 1.0f;
    negativeZero.input.steer = -0.0f;
    pressed.input.pressKey(engine::Key::C);
    std::vector<Replay::Frame> expected;
    std::vector<int> stretch;  // of each frame
    int stretches = 0;
    for (const auto& [frame, count] :
         {std::pair{held, 5}, {negativeZero, 3}, {Replay::Frame{}, 1}, {pressed, 2}, {held, 4}}) {
        ++stretches;
        for (int i = 0; i < count; ++i) {
            expected.push_back(frame);
            stretch.push_back(stretches);
        }
    }
    for (const std::size_t cut : {std::size_t{15}, std::size_t{13}, std::size_t{9}, std::size_t{6},
                                  std::size_t{5}, std::size_t{0}, std::size_t{20}}) {
        SCOPED_TRACE(cut);
        Replay r;
        for (const Replay::Frame& f : expected) r.frames.push_back(f);
        r.frames.resize(cut);
        const auto& frames = r.frames;
        std::vector<Replay::Frame> cutShort = expected;
        cutShort.resize(cut);
        ASSERT_EQ(frames.size(), cut);
        EXPECT_EQ(frames.empty(), cut == 0);
        std::size_t i = 0;
        for (const Replay::Frame& f : frames) {
            ASSERT_LT(i, cut);
            EXPECT_TRUE(sameBits(f, cutShort[i])) << i;
            EXPECT_EQ(&f, &frames[i]) << i;
            ++i;
        }
        EXPECT_EQ(i, cut);
        for (std::size_t j = 1; j < std::min(cut, expected.size()); ++j)
            EXPECT_EQ(&frames[j] == &frames[j - 1], stretch[j] == stretch[j - 1]) << j;
    }
}

TEST(ReplayBounds, ARunTooLongForAFileIsNotWritten) {
    testing_support::TempFolder temp;
    const std::uint64_t most = longestRunSeconds() * 60;
    for (const std::uint64_t frames : {most, most + 1}) {
        SCOPED_TRACE(frames);
        Replay r;
        r.contentVersion = kContent;
        r.mode = game::RunMode::FreeDrive;
        r.level = 2;
        Replay::Frame held;
        held.seconds = 1.0 / 60.0;
        held.input.throttle = 1.0f;
        for (std::uint64_t i = 0; i < frames; ++i) r.frames.push_back(held);
        const auto file = temp / ("run-" + std::to_string(frames) + ".replay");
        std::string why;
        const bool saved = game::saveReplay(file, r, why);
        EXPECT_EQ(saved, frames == most) << why;
        EXPECT_EQ(std::filesystem::exists(file), saved);
        if (saved) {
            Replay back;
            ASSERT_TRUE(game::loadReplay(file, kContent, back, why)) << why;
            EXPECT_EQ(back, r);
        } else {
            EXPECT_EQ(why.rfind(file.string() + ": ", 0), 0u) << why;
            EXPECT_NE(why.find("longer than any run"), std::string::npos) << why;
        }
    }
    // Nothing half written is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Ten poses a second over the longest run, the first as the clock began.
GhostTrack longestGhost() {
    GhostTrack t;
    t.level = 3;
    const std::uint64_t poses = longestRunSeconds() * 10 + 1;
    for (std::uint64_t i = 0; i < poses; ++i)
        t.poses.push_back(
            {static_cast<double>(i) / GhostTrack::kRate, {0.5f, 0.0f, -2.0f * i}, {1, 0, 0, 0}});
    return t;
}

TEST(GhostBounds, MorePosesLaterTimesOrRotationsThanAnyRunHasAreRefused) {
    const GhostTrack longest = longestGhost();
    const double end = static_cast<double>(longestRunSeconds());
    ASSERT_EQ(longest.poses.back().time, end);
    GhostTrack onePoseMore = longest;
    onePoseMore.poses.push_back(longest.poses.back());
    GhostTrack pastTheEnd = longest;
    pastTheEnd.poses.erase(pastTheEnd.poses.begin() + 1, pastTheEnd.poses.end() - 1);
    pastTheEnd.poses.back().time = end + 1.0;
    GhostTrack beforeTheClock = longest;
    beforeTheClock.poses.resize(3);
    beforeTheClock.poses.front().time = -0.5;
    GhostTrack noRotation = longest;
    noRotation.poses.resize(4);
    noRotation.poses[2].rotation = engine::Quat(0.0f, 0.0f, 0.0f, 0.0f);
    GhostTrack hugeRotation = noRotation;
    hugeRotation.poses[2].rotation = engine::Quat(3e38f, 3e38f, 0.0f, 0.0f);
    const struct {
        const char* what;
        const GhostTrack& track;
        const char* reason;  // nullptr: read as it was written
    } cases[] = {
        {"as long as the longest run", longest, nullptr},
        {"a pose more", onePoseMore, "more poses than any run"},
        {"a pose after the longest run", pastTheEnd, "pose 1 is out of time"},
        {"a pose before the clock began", beforeTheClock, "pose 0 is out of time"},
        {"a pose with no rotation", noRotation, "pose 2 holds no rotation"},
        {"a pose with a rotation past float range", hugeRotation, "pose 2 holds no rotation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GhostTrack back;
        std::string why;
        EXPECT_EQ(game::decodeGhost(game::encodeGhost(c.track), back, why), c.reason == nullptr) << why;
        if (c.reason) {
            EXPECT_EQ(why.rfind("damaged: ", 0), 0u) << why;
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_TRUE(back.poses.empty());
        } else {
            EXPECT_EQ(back, c.track);
        }
    }
}

}  // namespace
