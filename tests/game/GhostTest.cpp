/*
 * Takes a recorded run through encoding to bytes, saving to a file, playback at a given time and
 * replacement by a better run. sample() builds the track for the encoding and file tests, while
 * the playback and replacement tests set up small tracks by hand, with answers that can be worked
 * out on paper. The refusal test damages one good encoding in several ways, and the file test
 * expects such a reason again with the file's path in front.
 */
#include "game/Ghost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/TempFolder.h"

namespace {

using game::GhostPose;
using game::GhostTrack;

// Gives an equal track on every call, so a loaded track can be compared with a fresh sample(). The
// last pose, i = 49, lies at x 73.5, z -98 and is turned 2.45 radians about the vertical.
GhostTrack sample() {
    GhostTrack t;
    t.level = 4;
    t.vehicle = 2;
    t.clockSeconds = 37;
    t.coins = 120;
    for (int i = 0; i < 50; ++i) {
        const float a = 0.05f * static_cast<float>(i);
        t.poses.push_back({i / GhostTrack::kRate,
                           {1.5f * i, 0.25f, -0.0f - 2.0f * i},
                           glm::angleAxis(a, engine::Vec3(0.0f, 1.0f, 0.0f))});
    }
    return t;
}

TEST(Ghost, ComesBackAsItWentIn) {
    // The second track has no poses, which has to survive the round trip as well as a full one
    // does.
    for (const GhostTrack& t : {sample(), GhostTrack{1, 0, 0, 0, {}}}) {
        GhostTrack back;
        std::string why;
        ASSERT_TRUE(game::decodeGhost(game::encodeGhost(t), back, why)) << why;
        EXPECT_EQ(back, t);
    }
}

TEST(Ghost, BadBytesAreRefusedWithTheirReason) {
    const std::string good = game::encodeGhost(sample());
    // Header: magic (8), version (4), body length (8); checksum (8) at the end.
    std::string otherVersion = good;
    otherVersion[8] = 9;
    std::string flipped = good;
    // Byte 40 lies beyond the 20 header bytes, so magic, version and length still read correctly
    // and the checksum has to catch the change.
    flipped[40] ^= 0x10;
    std::string longer = good + "x";
    std::string nanPose = good;
    // The first pose's time, made a NaN, with the checksum made to match again.
    {
        GhostTrack t = sample();
        t.poses[3].time = std::nan("");
        nanPose = game::encodeGhost(t);
    }
    std::string backwards;
    {
        GhostTrack t = sample();
        // After the swap index 5 holds the later time, so index 6 is the first pose earlier than
        // the one before it, and that is the pose the reason names.
        std::swap(t.poses[5], t.poses[6]);
        backwards = game::encodeGhost(t);
    }
    // A reason is only part of the message. The three cuts end in different fields: 12 bytes hold
    // magic and version but no body length, 20 off the end take the checksum and 12 bytes of body,
    // and 3 off leave 5 of the checksum's 8.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a ghost file"},
        {"a replay", "BUSREPLAY" + good.substr(8), "not a ghost file"},
        {"header cut", good.substr(0, 12), "truncated"},
        {"body cut", good.substr(0, good.size() - 20), "truncated"},
        {"checksum cut", good.substr(0, good.size() - 3), "truncated"},
        {"other version", otherVersion, "format version 9"},
        {"a flipped bit", flipped, "checksum"},
        {"more than promised", longer, "more data"},
        {"a pose not a number", nanPose, "pose 3"},
        {"poses out of order", backwards, "pose 6"},
    };
    for (const auto& c : cases) {
        GhostTrack out = sample();
        // The encodings here carry level 4, so 99 is still there afterwards only if the refused
        // data never reached the track.
        out.level = 99;
        std::string why;
        EXPECT_FALSE(game::decodeGhost(c.bytes, out, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(out.level, 99) << c.name << ": a refused file leaves the track alone";
    }
}

class GhostFiles : public testing_support::TempFolderTest {};

TEST_F(GhostFiles, ARefusedFileIsNamedInTheMessage) {
    const auto file = game::ghostFile(folder, 4);
    EXPECT_EQ(file, folder / "replays" / "free-4.ghost");
    std::string why;
    ASSERT_TRUE(game::saveGhost(file, sample(), why)) << why;
    GhostTrack back;
    ASSERT_TRUE(game::loadGhost(file, back, why)) << why;
    EXPECT_EQ(back, sample());
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
    EXPECT_FALSE(game::loadGhost(file, back, why));
    // Searching backwards from position 0 can match only at the very start, so the message has to
    // begin with the path.
    EXPECT_EQ(why.rfind(file.string() + ": truncated", 0), 0u) << why;
    EXPECT_FALSE(game::loadGhost(folder / "none.ghost", back, why));
    EXPECT_EQ(why, (folder / "none.ghost").string() + ": no such ghost file");
}

TEST(GhostPoseAt, FollowsTheTrackBetweenItsPoses) {
    GhostTrack t;
    t.level = 1;
    const engine::Quat turned = glm::angleAxis(glm::radians(90.0f), engine::Vec3(0.0f, 1.0f, 0.0f));
    t.poses = {{1.0, {0.0f, 0.0f, 0.0f}, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)},
               {2.0, {10.0f, 2.0f, 0.0f}, turned},
               {3.0, {10.0f, 2.0f, 30.0f}, turned}};
    // The turn must advance evenly with time: at 1.75 it is 0.75 of 90, or 67.5 degrees. Blending
    // the quaternions' components and normalizing would give about 68.4 and fail.
    const struct {
        double time;
        engine::Vec3 position;
        float yawDegrees;
    } cases[] = {
        {0.0, {0.0f, 0.0f, 0.0f}, 0.0f},     // before the first: held there
        {1.0, {0.0f, 0.0f, 0.0f}, 0.0f},     //
        {1.5, {5.0f, 1.0f, 0.0f}, 45.0f},    // half way, half turned
        {1.75, {7.5f, 1.5f, 0.0f}, 67.5f},   //
        {2.5, {10.0f, 2.0f, 15.0f}, 90.0f},  // the next stretch
        {9.0, {10.0f, 2.0f, 30.0f}, 90.0f},  // after the last: stopped where the run ended
    };
    for (const auto& c : cases) {
        const GhostPose p = game::ghostPoseAt(t, c.time);
        EXPECT_NEAR(glm::distance(p.position, c.position), 0.0f, 1e-4f) << c.time;
        // The angle is twice the arc cosine of w. The absolute value is needed because q and -q
        // are the same rotation, and the limit of 1 because rounding just above it would give NaN.
        // Near w = 1 a single float step is already about 0.04 degrees, hence the wide tolerance.
        EXPECT_NEAR(glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(p.rotation.w)))), c.yawDegrees,
                    0.05f)
            << c.time;
        EXPECT_NEAR(glm::length(p.rotation), 1.0f, 1e-5f) << c.time;
    }
    // No poses: nowhere in particular, but no crash.
    const GhostPose none = game::ghostPoseAt(GhostTrack{}, 3.0);
    EXPECT_EQ(none.position, engine::Vec3(0.0f));
}

// Time left decides first and coins only break a tie: against 40 seconds and 100 coins, 39 seconds
// with 500 coins loses. Runs that were not completed, or not in free drive, are tried with no
// ghost kept, so it is the run itself that is refused.
TEST(BeatsGhost, OnlyABetterCompletedFreeDriveRunTakesThePlace) {
    GhostTrack kept;
    kept.level = 3;
    kept.clockSeconds = 40;
    kept.coins = 100;
    const auto run = [](game::RunMode mode, game::RunOutcome outcome, int clock, int coins) {
        game::RunRecord r;
        r.mode = mode;
        r.level = 3;
        r.outcome = outcome;
        r.clockSeconds = clock;
        r.coins = coins;
        return r;
    };
    using M = game::RunMode;
    using O = game::RunOutcome;
    const struct {
        const char* name;
        game::RunRecord run;
        bool withKept;
        bool beats;
    } cases[] = {
        {"the first completed run", run(M::FreeDrive, O::Completed, 5, 0), false, true},
        {"more time left", run(M::FreeDrive, O::Completed, 41, 0), true, true},
        {"less time left", run(M::FreeDrive, O::Completed, 39, 500), true, false},
        {"as much time, more coins", run(M::FreeDrive, O::Completed, 40, 101), true, true},
        {"a tie keeps the old one", run(M::FreeDrive, O::Completed, 40, 100), true, false},
        {"the time ran out", run(M::FreeDrive, O::TimeUp, 0, 900), false, false},
        {"a failure zone", run(M::FreeDrive, O::Failed, 50, 900), false, false},
        {"still running", run(M::FreeDrive, O::Playing, 50, 900), false, false},
        {"a bus level", run(M::Bus, O::Completed, 90, 900), false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::beatsGhost(c.run, c.withKept ? &kept : nullptr), c.beats) << c.name;
}

}  // namespace
