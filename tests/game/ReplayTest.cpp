/*
 * Encodes runs to bytes and reads them back, expecting an exact copy from a good file and a
 * refusal with a stated reason from a bad one. Most of the tests start from one sample run: it
 * goes through the encoder and decoder whole, or its bytes are cut, flipped or patched first.
 * Hand-made bodies with a matching checksum then reach the checks behind the checksum. The file
 * tests do the same through a temporary folder, with write faults injected step by step. The last
 * test covers the content number that ties a replay to the game's files.
 */
#include "game/Replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/Files.h"
#include "support/TempFolder.h"

namespace {

using engine::Action;
using engine::Key;
using game::Replay;

// Stamped into the sample and passed to the decoder as the content it expects. A test that wants a
// refusal over content changes one of the two, never both.
constexpr std::uint64_t kContent = 0x1234abcd5678ef00ull;

// A run's worth of the inputs a file has to carry: held stretches, presses,
// keys, looks, odd frame times, a negative zero, clicks and saved values.
Replay sample() {
    Replay r;
    r.contentVersion = kContent;
    r.mode = game::RunMode::Bus;
    r.level = 7;
    r.vehicle = 3;
    r.prefs = {{"unlockstatus", 4}, {"TotalCoins", -20}, {"Sound", 1}};
    r.statics = {{"MenuManager.levelNumber", "7"}, {"Timer.name", "\"a \\\"b\\\"\""}};
    for (int i = 0; i < 400; ++i) {
        Replay::Frame f;
        // From frame 200 on, each frame gets its own length, so no two neighbours there are
        // identical and the odd times must survive one by one.
        f.seconds = i < 200 ? 1.0 / 60.0 : 1.0 / 33.0 + i * 1e-7;
        f.input.throttle = i < 100 ? 1.0f : 0.25f;
        // The last factor is 1 for the first 25 frames of each fifty and 0 for the rest, which
        // gives curves between straight stretches. Frame 150 would fall in a curve (150 % 50 is
        // 0), so its negative zero has to be set by hand.
        f.input.steer = i == 150 ? -0.0f : std::sin(static_cast<float>(i) * 0.1f) * (i % 50 < 25);
        f.input.brake = i > 300 ? 1.0f : 0.0f;
        f.input.hold(Action::Handbrake, i > 350);
        if (i % 97 == 3) f.input.press(Action::Horn);
        if (i % 120 == 5) f.input.pressKey(Key::C);
        // Two keys in one frame, right after the C of frame 5, so a frame must be able to carry
        // more than one key.
        if (i == 6) {
            f.input.pressKey(Key::Escape);
            f.input.pressKey(Key::Alpha2);
        }
        if (i % 33 == 0) f.input.lookX = 2.5f;
        r.frames.push_back(f);
    }
    // The frames are numbered 0 to 399, so the click at 400 comes after the last one has been
    // played. That is still a valid place for a click.
    r.clicks = {{0, "Canvas/Start"}, {250, "Canvas/Panel/Pause"}, {400, "Canvas/Panel/Next"}};
    return r;
}

TEST(Replay, ComesBackAsItWentIn) {
    const Replay r = sample();
    const std::string bytes = game::encodeReplay(r);
    Replay back;
    std::string why;
    ASSERT_TRUE(game::decodeReplay(bytes, kContent, back, why)) << why;
    EXPECT_EQ(back, r);
    // Checked apart because == takes -0 and 0 for equal: a lost sign would pass the comparison
    // above.
    EXPECT_TRUE(std::signbit(back.frames[150].input.steer));
    // Held stretches fold: far under the size of the frames written out one by one.
    EXPECT_LT(bytes.size(), r.frames.size() * 8);
}

// No frames, clicks or saved values: counts of zero are a valid file, not a damaged one.
TEST(Replay, AnEmptyRunComesBackToo) {
    Replay r;
    r.contentVersion = kContent;
    r.mode = game::RunMode::FreeDrive;
    r.level = 1;
    Replay back;
    std::string why;
    ASSERT_TRUE(game::decodeReplay(game::encodeReplay(r), kContent, back, why)) << why;
    EXPECT_EQ(back, r);
}

// Header: "BUSREPLAY" (9), format (4), content (8), body length (8); then the body and an 8-byte checksum.
constexpr std::size_t kFormatAt = 9, kContentAt = 13, kBodyAt = 29;

// Overwrites four bytes, lowest first, in its own copy, so the caller's good file stays good for
// the next case. At kContentAt this replaces just the lower half of the eight-byte content number,
// which is enough to make it differ.
std::string patched(std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

TEST(Replay, BadFilesAreRefusedWithTheirReason) {
    const std::string good = game::encodeReplay(sample());
    std::string flipped = good;
    // Byte 40 of the body, well past the header, so the lengths still agree and the checksum alone
    // can tell.
    flipped[kBodyAt + 40] = static_cast<char>(flipped[kBodyAt + 40] ^ 0x10);
    std::string badChecksum = good;
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 1);
    // Each reason is a part of the message, not all of it. The cuts fall in different fields: 20
    // bytes end one byte short of the whole content number (13 to 20), while dropping 8 bytes
    // leaves the body whole and takes just the checksum.
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t content;
        const char* reason;
    } cases[] = {
        {"empty", "", kContent, "not a replay file"},
        {"another kind of file", "{\"TotalCoins\": 3}", kContent, "not a replay file"},
        {"cut in the header", good.substr(0, 20), kContent, "truncated"},
        {"cut in the body", good.substr(0, good.size() / 2), kContent, "truncated"},
        {"checksum cut off", good.substr(0, good.size() - 8), kContent, "truncated"},
        {"one byte short", good.substr(0, good.size() - 1), kContent, "truncated"},
        {"bytes after the end", good + "xx", kContent, "damaged"},
        {"a flipped bit in the body", flipped, kContent, "damaged: its checksum"},
        {"a damaged checksum", badChecksum, kContent, "damaged: its checksum"},
        {"a newer format", patched(good, kFormatAt, Replay::kFormatVersion + 1), kContent, "replay format 2"},
        {"an older format", patched(good, kFormatAt, 0), kContent, "replay format 0"},
        {"other content", good, kContent + 1, "other game content"},
        {"other content in the file", patched(good, kContentAt, 7), kContent, "other game content"},
    };
    for (const auto& c : cases) {
        // Starts out full, so the empty frames below show that a refusal clears what the caller
        // passed in.
        Replay out = sample();
        std::string why;
        EXPECT_FALSE(game::decodeReplay(c.bytes, c.content, out, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_TRUE(out.frames.empty()) << c.name << ": a refused file leaves nothing half read";
    }
}

// A body that passes its checksum yet says impossible things: made by hand,
// with the checksum recomputed, as a file written by a faulty build would be.
TEST(Replay, ABodyThatMakesNoSenseIsRefused) {
    // Keeps the 29 header bytes of a real file, writes the new body's length over the last eight
    // of them, then adds the body and its checksum. The refusal must then come from reading the
    // body.
    auto withBody = [](std::string body) {
        std::string file = game::encodeReplay(sample()).substr(0, kBodyAt);
        const std::uint64_t n = body.size();
        for (int i = 0; i < 8; ++i) file[kBodyAt - 8 + i] = static_cast<char>(n >> (8 * i));
        std::uint64_t h = 14695981039346656037ull;
        // The bytes are taken as unsigned: a negative char would widen with its high bits set and
        // spoil the hash.
        for (const unsigned char ch : body) h = (h ^ ch) * 1099511628211ull;
        file += body;
        for (int i = 0; i < 8; ++i) file.push_back(static_cast<char>(h >> (8 * i)));
        return file;
    };
    // The length is given because the text holds zero bytes, and a plain literal would end at the
    // first one. The cases below carry on from here with their counts: the frame run case claims 2
    // frames, then a run of 5.
    const std::string start = std::string("\x01\x01\x00\x00\x00\x00\x00\x00\x00", 9);
    const struct {
        const char* name;
        std::string body;
        const char* reason;
    } cases[] = {
        {"no run", std::string("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13), "not a bus"},
        {"level 0", std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13), "no such level"},
        {"more values than bytes", start + "\x7f", "count of saved values"},
        {"a frame run past its count", start + std::string("\x00\x00\x02\x00\x05\x00", 6), "run of frames"},
        {"an unknown key", start + std::string("\x00\x00\x01\x40\x01\x63\x00", 7), "unknown key"},
        {"a click after the end", start + std::string("\x00\x00\x00\x01\x05\x01x", 7),
         "after the last frame"},
        {"the body ends early", start, "ends early"},
        {"more than the replay holds", start + std::string("\x00\x00\x00\x00\x00", 5), "more data"},
    };
    for (const auto& c : cases) {
        Replay out;
        std::string why;
        EXPECT_FALSE(game::decodeReplay(withBody(c.body), kContent, out, why)) << c.name;
        EXPECT_NE(why.find("damaged"), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

class ReplayFiles : public testing_support::TempFolderTest {
  protected:
    // A failed ASSERT leaves the test at once, with the fault still set. Clearing it here keeps it
    // from breaking the writes of later tests.
    void TearDown() override { platform::setWriteFault({}); }
};

TEST_F(ReplayFiles, ARefusedFileIsNamedInTheMessage) {
    const auto file = folder / "bus-7.replay";
    std::string why;
    ASSERT_TRUE(game::saveReplay(file, sample(), why)) << why;
    Replay back;
    ASSERT_TRUE(game::loadReplay(file, kContent, back, why)) << why;
    EXPECT_EQ(back, sample());

    // Three bytes less cuts into the eight-byte checksum at the end.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
    EXPECT_FALSE(game::loadReplay(file, kContent, back, why));
    // Finding the text at position 0 means the message starts with it: the path first, then the
    // reason.
    EXPECT_EQ(why.rfind(file.string() + ": truncated", 0), 0u) << why;
    EXPECT_FALSE(game::loadReplay(folder / "none.replay", kContent, back, why));
    EXPECT_EQ(why, (folder / "none.replay").string() + ": no such replay file");
}

TEST_F(ReplayFiles, AFailedWriteLeavesTheOldReplayWhole) {
    const auto file = game::replayFile(folder, game::RunMode::Bus, 7);
    std::string why;
    ASSERT_TRUE(game::saveReplay(file, sample(), why)) << why;
    Replay other = sample();
    // Ten frames against the sample's 400, so the file read back below shows which of the two
    // saves it holds.
    other.frames.resize(10);
    for (const platform::WriteStep step : {platform::WriteStep::Create, platform::WriteStep::Write,
                                           platform::WriteStep::Sync, platform::WriteStep::Rename}) {
        // Gives a message for the step under test alone, so the save gets as far as that step and
        // fails there.
        platform::setWriteFault([step](platform::WriteStep s, const std::filesystem::path&) {
            return s == step ? std::string("the disk is full") : std::string();
        });
        EXPECT_FALSE(game::saveReplay(file, other, why));
        EXPECT_NE(why.find(file.string()), std::string::npos) << why;
        platform::setWriteFault({});
        Replay back;
        ASSERT_TRUE(game::loadReplay(file, kContent, back, why)) << why;
        EXPECT_EQ(back, sample());
    }
    // Nothing half written is left beside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ReplayContent, TheVersionFollowsTheSimulationsFiles) {
    const testing_support::TempFolder temp;
    const std::filesystem::path& root = temp.path();
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "prefabs");
    std::filesystem::create_directories(root / "sounds");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the next version is taken.
    auto write = [&](const char* name, const char* text) { std::ofstream(root / name) << text; };
    write("materials.json", "{}");
    write("scenes/a.json", "{\"objects\": []}");
    write("prefabs/b.json", "{}");
    const std::uint64_t first = game::contentVersionOf(root);
    EXPECT_EQ(game::contentVersionOf(root), first);
    write("sounds/horn.wav", "not read by the simulation");
    EXPECT_EQ(game::contentVersionOf(root), first);
    // The same JSON with one space more: the text of the file counts, not what it means.
    write("prefabs/b.json", "{ }");
    const std::uint64_t second = game::contentVersionOf(root);
    EXPECT_NE(second, first);
    // Even an empty scene file changes the version. It is held against the second version, as the
    // edited prefab is still in place.
    write("scenes/c.json", "");
    EXPECT_NE(game::contentVersionOf(root), second);
}

}  // namespace
