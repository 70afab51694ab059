/*
 * Exercises the player's settings from three sides: the JSON text they are written to and read
 * from, the file on disk that keeps that text, and the screen whose buttons and keys change them.
 * Text tests send a Settings value through formatSettings and parseSettings and check both the
 * result and the complaints gathered in a string. File tests follow the order the file object
 * needs: load, then folderHeld to say whether this copy may write, then save. Screen tests open
 * the screen, press buttons by id, and read the outcome both from the Settings value and from the
 * labels the rows show.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/camera/CameraRig.h"
#include "frontend/Overlays.h"
#include "frontend/Settings.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using frontend::Action;
using frontend::Settings;

namespace {
// The settings screen's row whose text starts with `start`, or "(no row)".
std::string rowLabel(const frontend::SettingsScreen& screen, const Settings& s, const std::string& start) {
    // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
    // test. The first matching row wins, so `start` has to be long enough to tell rows apart. A
    // row that is gone yields "(no row)", which fails the caller's comparison with a readable
    // text.
    for (const auto& [rect, text] : screen.labels(s))
        if (text.rfind(start, 0) == 0) return text;
    return "(no row)";
}
}  // namespace

// Switches such as routeLine and ghost are set to false here because they default to true: a field
// lost in writing or reading would come back as its default and break the equality at the end.
TEST(SettingsText, RoundTripsEverySetting) {
    Settings s;
    s.width = 1600;
    s.height = 900;
    s.fullscreen = true;
    s.masterVolume = 0.3f;
    s.showFrameRate = true;
    s.cameraView = "free look";
    s.frameRateCap = 30;
    s.quality = frontend::Quality::Medium;
    // Lies between the tenths that the screen's buttons step through, so the text has to carry
    // finer values than the buttons produce.
    s.renderScale = 0.65f;
    s.map = frontend::MapMode::HeadingUp;
    s.routeLine = false;
    s.ghost = false;
    s.bindings.bind(Action::Camera, "V");
    s.mph = true;
    s.touchSteering = frontend::TouchSteering::Wheel;
    s.tiltSensitivity = 1.75f;
    std::string problems;
    const Settings back = frontend::parseSettings(frontend::formatSettings(s), problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(back, s);
}

// "Auto" has no enumerator: it is an empty optional in memory and the word "auto" in the file.
// Each name is therefore checked in both directions, read into its value and then found again in
// the text written from that value.
TEST(SettingsText, QualityIsAutoUnlessAFileNamesALevel) {
    EXPECT_EQ(Settings{}.quality, std::nullopt);
    using Q = std::optional<frontend::Quality>;
    const std::pair<const char*, Q> cases[] = {{"auto", std::nullopt},
                                               {"low", frontend::Quality::Low},
                                               {"medium", frontend::Quality::Medium},
                                               {"high", frontend::Quality::High}};
    for (const auto& [name, level] : cases) {
        std::string problems;
        // The raw string ends just after the opening quote of the value, so for "low" the pieces
        // join to {"quality": "low"}.
        const Settings s = frontend::parseSettings(std::string(R"({"quality": ")") + name + "\"}", problems);
        EXPECT_EQ(problems, "") << name;
        EXPECT_EQ(s.quality, level) << name;
        EXPECT_NE(frontend::formatSettings(s).find(std::string("\"quality\": \"") + name + "\""),
                  std::string::npos)
            << name;
    }
}

// Each text is wrong in one way, and the outcome is compared with a whole default Settings. That
// catches a bad value that was taken as well as one that disturbed some other field.
TEST(SettingsText, EachBadValueKeepsItsDefaultAndIsNamed) {
    struct Case {
        const char* text;
        // A fragment that the report must contain, not the whole message, so the wording around it
        // is free to change.
        const char* named;
    };
    // The cases cover wrong types, values outside the range, misspelled or wrongly cased names,
    // and text that is no JSON object at all. The huge widths matter for their low bits:
    // 4294967616 is 2^32 + 320 and -4294966976 is -2^32 + 320, so either one cut down to 32 bits
    // would turn into a plausible 320.
    const Case cases[] = {
        {R"({"width": 10})", "\"width\""},
        {R"({"height": "tall"})", "\"height\""},
        {R"({"fullscreen": 1})", "\"fullscreen\""},
        {R"({"masterVolume": 1.5})", "\"masterVolume\""},
        {R"({"showFrameRate": null})", "\"showFrameRate\""},
        {R"({"cameraView": "roof"})", "\"cameraView\""},
        {R"({"cameraView": 2})", "\"cameraView\""},
        {R"({"frameRateCap": 45})", "\"frameRateCap\""},
        {R"({"frameRateCap": 30.5})", "\"frameRateCap\""},
        {R"({"quality": "ultra"})", "\"quality\""},
        {R"({"quality": "Low"})", "\"quality\""},
        {R"({"quality": 1})", "\"quality\""},
        {R"({"renderScale": 0.4})", "\"renderScale\""},
        {R"({"ghost": "yes"})", "\"ghost\""},
        {R"({"ghost": 0})", "\"ghost\""},
        {R"({"renderScale": 1.01})", "\"renderScale\""},
        {R"({"renderScale": "full"})", "\"renderScale\""},
        {R"({"keys": {"Fly": ["F"]}})", "Fly"},
        {R"({"keys": {"Camera": []}})", "Camera"},
        {R"({"keys": {"Camera": ["A", "B", "C"]}})", "Camera"},
        {R"({"keys": {"Camera": [3]}})", "Camera"},
        // Only SDL's names of keys, as it writes them, ever match a key going down.
        {R"({"keys": {"Accelerate": ["Brake"]}})", "\"Accelerate\" must be a list of one or two key names"},
        {R"({"keys": {"Accelerate": ["up"]}})", "\"Accelerate\""},
        {R"({"keys": {"Camera": ["V", "Keypad"]}})", "\"Camera\""},
        {R"({"speedUnit": "kph"})", "\"speedUnit\""},
        {R"({"speedUnit": true})", "\"speedUnit\""},
        {R"({"touchSteering": "joystick"})", "\"touchSteering\""},
        {R"({"touchSteering": 1})", "\"touchSteering\""},
        {R"({"tiltSensitivity": 0.4})", "\"tiltSensitivity\""},
        {R"({"tiltSensitivity": 2.5})", "\"tiltSensitivity\""},
        {R"({"tiltSensitivity": "high"})", "\"tiltSensitivity\""},
        {R"({"minimap": "south up"})", "\"minimap\""},
        {R"({"minimap": false})", "\"minimap\""},
        {R"({"minimap": "North up"})", "\"minimap\""},
        {R"({"routeLine": "off"})", "\"routeLine\""},
        {R"({"routeLine": 0})", "\"routeLine\""},
        {R"([1, 2])", "JSON object"},
        {R"({"width": )", "parse error"},
        // Out of range at full width, not wrapped into range.
        {R"({"width": 4294967616})", "\"width\""},
        {R"({"height": -4294966976})", "\"height\""},
        {R"({"width": 18446744073709551615})", "\"width\""},
        {R"({"width": 1E400})", "number overflow"},
        {R"({"keys": {"Back": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}})",
         "nested deeper"},
        // Taking Space for the camera would leave the handbrake without a key.
        {R"({"keys": {"Camera": ["Space"]}})", "\"Handbrake\" would be left without a key"},
    };
    for (const Case& c : cases) {
        std::string problems;
        const Settings s = frontend::parseSettings(c.text, problems);
        EXPECT_EQ(s, Settings{}) << c.text;
        EXPECT_NE(problems.find(c.named), std::string::npos) << c.text << " -> " << problems;
    }
    std::string problems;
    // One bad value must not cost the player the good ones beside it: the width of 5 is refused
    // and stays 1280, while the height, the unit and both key lists are taken.
    const Settings s = frontend::parseSettings(
        R"({"width": 5, "height": 1000, "speedUnit": "mph", "keys": {"Back": ["K"], "Horn": ["Keypad 8"]}})",
        problems);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 1000);
    EXPECT_TRUE(s.mph);
    // A key list in the file replaces the default list outright, so Back has K alone and no longer
    // Escape. That differs from bind, which puts the new key in front of an old one.
    EXPECT_EQ(s.bindings.keys(Action::Back), (std::vector<std::string>{"K"}));
    EXPECT_EQ(s.bindings.keys(Action::Horn), (std::vector<std::string>{"Keypad 8"}));
    // And written back as read.
    std::string again;
    EXPECT_TRUE(frontend::parseSettings(frontend::formatSettings(s), again).mph) << again;
}

// Gives each test a settings path inside a temporary folder of its own. Neither "home" nor
// "busgame" exists at the start, so a test that wants to place something at the path must first
// create the folders above it.
class SettingsFileTest : public ::testing::Test {
  protected:
    std::string path() const { return (dir_ / "busgame" / "settings.json").string(); }
    // The file as the copy of the game that holds the data folder opens it.
    frontend::SettingsFile opened(Settings& loaded, std::string& message) const {
        // The order matters: load reads and reports but leaves the disk alone, and
        // folderHeld(true) is what lets this object write. The object is returned, not just the
        // settings, because a later save depends on what it loaded. The check is an EXPECT because
        // a gtest ASSERT cannot be used in a function that returns a value.
        frontend::SettingsFile file(path());
        loaded = file.load(message);
        EXPECT_TRUE(file.folderHeld(true, message)) << message;
        return file;
    }
    // Must stay declared above dir_, which is built from it; members are initialised in the order
    // they are declared.
    testing_support::TempFolder temp_{"busgame-settings"};
    // The player's folder, not made yet: inside the test's own temporary one.
    const fs::path dir_ = temp_ / "home";
};

TEST_F(SettingsFileTest, MissingFileGivesDefaultsQuietly) {
    std::string message;
    EXPECT_EQ(frontend::SettingsFile(path()).load(message), Settings{});
    EXPECT_EQ(message, "");
}

TEST_F(SettingsFileTest, SavedSettingsComeBackAndNoTemporaryFileStays) {
    Settings s;
    std::string message;
    // Nothing in this test creates the "busgame" folder, so the save below has to make it.
    frontend::SettingsFile file = opened(s, message);
    s.masterVolume = 0.5f;
    s.bindings.bind(Action::Handbrake, "H");
    ASSERT_TRUE(file.save(s, message)) << message;
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
    // A new SettingsFile is used so that the values come from the disk and not from anything the
    // saving object remembers.
    EXPECT_EQ(frontend::SettingsFile(path()).load(message), s);
    EXPECT_EQ(message, "");
}

std::string readAll(const std::string& file) {
    // Binary mode keeps every byte as it is, since callers compare the file with an exact text. A
    // file that cannot be opened reads as an empty string, so a missing file shows up as a failed
    // comparison.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SettingsFileTest, EachDamagedFileIsKeptUnderANewNumberAndItsGoodValuesWrittenAtOnce) {
    fs::create_directories(fs::path(path()).parent_path());
    // The first text lacks its closing brace, so nothing in it can be used and the width stays
    // 1280. The second parses and has one bad value, so its 1600 is kept. The third is well formed
    // but padded with 1 << 20 = 1048576 spaces, and its 1024 is not taken.
    const struct {
        std::string text;
        int width;
    } damage[] = {
        {"{\"width\": 1600, \"fullscreen\": \"yes\"", 1280},
        {"{\"width\": 1600, \"fullscreen\": \"yes\"}", 1600},
        {"{\"width\": 1024" + std::string(1 << 20, ' ') + "}", 1280},
    };
    for (const auto& d : damage) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before load runs. It also overwrites the good values that the round before left at
        // the same path.
        std::ofstream(path()) << d.text;
        std::string message;
        frontend::SettingsFile file(path());
        const Settings s = file.load(message);
        EXPECT_EQ(s.width, d.width);
        EXPECT_FALSE(s.fullscreen);
        EXPECT_NE(message.find(path() + ": "), std::string::npos);
        // Nothing is touched before this copy knows the folder is its own.
        EXPECT_EQ(readAll(path()), d.text);
        // This call does the work that load held back: it puts the damaged file aside, adds the
        // name it was kept under to the message, and writes the good values in its place.
        ASSERT_TRUE(file.folderHeld(true, message)) << message;
        EXPECT_NE(message.find("(the file was kept as " + path() + ".damaged-"), std::string::npos) << message;
        // The good values are on disk at once: a crash now loses none of them.
        EXPECT_EQ(readAll(path()), frontend::formatSettings(s));
    }
    // Checked after all the rounds, so a later damaged file that replaced an earlier one would be
    // caught. Numbering starts at 1, so damage[0] is in ".damaged-1".
    for (std::size_t i = 0; i < std::size(damage); ++i)
        EXPECT_EQ(readAll(path() + ".damaged-" + std::to_string(i + 1)), damage[i].text) << i;
}

TEST_F(SettingsFileTest, OnlyWhatThisCopyChangedIsSavedOverWhatTheFileHoldsNow) {
    fs::create_directories(fs::path(path()).parent_path());
    // Written by hand, as a player might: kept as it is while nothing changes.
    const std::string byHand = R"({"width": 1600, "quality": "low"})";
    std::ofstream(path()) << byHand;
    Settings a, b;
    std::string message;
    // Both copies load before either one saves, so each remembers the same handwritten file as its
    // starting point. What a copy has changed is judged against that.
    frontend::SettingsFile fileA = opened(a, message), fileB = opened(b, message);
    // A save with nothing changed succeeds without rewriting. Had it rewritten the file, the text
    // would differ from the two handwritten values, since formatSettings puts out the other
    // settings too.
    ASSERT_TRUE(fileB.save(b, message)) << message;
    EXPECT_EQ(readAll(path()), byHand) << "saved with nothing changed";

    // A turns the volume down and takes a key; B, which read the file before, changes the view.
    a.masterVolume = 0.3f;
    a.bindings.bind(Action::Horn, "J");
    ASSERT_TRUE(fileA.save(a, message)) << message;
    b.cameraView = "chase";
    b.width = 1024;
    // The file now holds A's volume and horn key, which B has never seen. B's save must lay only
    // its own view and width over them, and it also brings `b` up to date, which is why `b` is
    // passed as something that can change.
    ASSERT_TRUE(fileB.save(b, message)) << message;
    const Settings onDisk = frontend::SettingsFile(path()).load(message);
    EXPECT_FLOAT_EQ(onDisk.masterVolume, 0.3f);
    // The new key goes in front and the default H moves to second place.
    EXPECT_EQ(onDisk.bindings.keys(Action::Horn), (std::vector<std::string>{"J", "H"}));
    EXPECT_EQ(onDisk.cameraView, "chase");
    EXPECT_EQ(onDisk.width, 1024);
    EXPECT_EQ(onDisk.quality, std::optional{frontend::Quality::Low});
    // B plays on with what A saved.
    EXPECT_EQ(b, onDisk);

    // A sets the width B changed back to what it read: its own change wins.
    a.width = 1200;
    // A still held the 1600 it loaded, so 1200 counts as A's own change and replaces B's 1024. A
    // never touched the view, so B's "chase" survives the same save.
    ASSERT_TRUE(fileA.save(a, message)) << message;
    EXPECT_EQ(frontend::SettingsFile(path()).load(message).width, 1200);
    EXPECT_EQ(frontend::SettingsFile(path()).load(message).cameraView, "chase");
}

TEST_F(SettingsFileTest, ACopyThatDoesNotHoldTheFolderWritesNothing) {
    fs::create_directories(fs::path(path()).parent_path());
    const std::string damaged = R"({"width": 1600, "fullscreen": "yes"})";
    std::ofstream(path()) << damaged;
    std::string message;
    frontend::SettingsFile file(path());
    Settings s = file.load(message);
    // Not holding the folder is no error in itself, so the call returns true; the refusal comes at
    // the save.
    EXPECT_TRUE(file.folderHeld(false, message));
    s.masterVolume = 0.2f;
    EXPECT_FALSE(file.save(s, message));
    EXPECT_NE(message.find("another copy of the game holds the data folder"), std::string::npos) << message;
    // The same kind of damaged file is put aside and rewritten when the folder is held. Here it
    // must stay byte for byte, because another running copy may be using it.
    EXPECT_EQ(readAll(path()), damaged);
    EXPECT_FALSE(fs::exists(path() + ".damaged-1"));
}

TEST_F(SettingsFileTest, AnythingButARegularFileIsRefusedByNameAndLeftAlone) {
    fs::create_directories(dir_ / "busgame");
    // Opening a FIFO to read normally blocks until something opens it for writing, so the kind of
    // file has to be found out before it is opened. Without that, this test would hang and not
    // fail.
    const struct {
        const char* what;
        std::function<void()> make;
        const char* kind;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0); }, "a FIFO"},
        {"a folder", [&] { fs::create_directories(fs::path(path()) / "inside"); }, "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left at the path; remove_all is needed because a case may
        // leave a folder with contents. On the first round there is nothing to remove, which is no
        // error.
        fs::remove_all(path());
        c.make();
        std::string message;
        Settings s;
        frontend::SettingsFile file = opened(s, message);
        EXPECT_EQ(s, Settings{});
        // The whole message is compared, which also shows that folderHeld, called inside opened,
        // added nothing to what load reported.
        EXPECT_EQ(message, path() + ": not a regular file (" + c.kind + "), so it is not read");
        s.width = 1600;
        // Emptied so that the next comparison proves save gives the reason itself and the text is
        // not just left over from load.
        message.clear();
        EXPECT_FALSE(file.save(s, message));
        EXPECT_EQ(message, path() + ": not a regular file (" + c.kind + "), so it is not read");
        EXPECT_FALSE(fs::is_regular_file(path()));
        // A refused path is not treated as a damaged file, so it is not moved aside under a
        // number.
        EXPECT_FALSE(fs::exists(path() + ".damaged-1"));
    }
}

TEST_F(SettingsFileTest, SavesThroughASymlinkAndPastAStaleTemporaryFolder) {
    fs::create_directories(dir_ / "busgame");
    fs::create_directories(dir_ / "dotfiles");
    std::ofstream(dir_ / "dotfiles" / "settings.json") << "{}";
    // A save that renamed its temporary file onto this path would replace the link with a plain
    // file and leave the real one stale. It has to follow the link first and write at the target.
    fs::create_symlink(dir_ / "dotfiles" / "settings.json", path());
    // Sits where a temporary file beside the link's target would go. It has something inside, so
    // it can neither be opened for writing nor deleted by a plain remove, and the save must still
    // succeed.
    fs::create_directories(dir_ / "dotfiles" / "settings.json.tmp" / "inside");
    Settings s;
    std::string message;
    frontend::SettingsFile file = opened(s, message);
    s.width = 1600;
    ASSERT_TRUE(file.save(s, message)) << message;
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(frontend::SettingsFile((dir_ / "dotfiles" / "settings.json").string()).load(message).width,
              1600);
}

TEST_F(SettingsFileTest, UnwritableFolderFailsWithAReason) {
    fs::create_directories(dir_);
    // A regular file in the folder's place makes the path fail with the system's "Not a directory"
    // whoever runs the test. Taking away write permission would not stop a test run as root.
    std::ofstream(dir_ / "busgame") << "a file where the folder should be";
    Settings s;
    std::string message;
    frontend::SettingsFile file = opened(s, message);
    // There must be a change to save: with nothing changed, save can succeed without writing.
    s.width = 1600;
    EXPECT_FALSE(file.save(s, message));
    EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
}

TEST(SettingsScreen, ChangingAKeyWaitsForTheNextKey) {
    frontend::SettingsScreen screen;
    Settings s;
    screen.setOpen(true);
    // The buttons that change keys are numbered from FirstBinding in the order of Action, so an
    // action's id is that base plus its value.
    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Camera), s);
    ASSERT_EQ(screen.waitingForKey(), Action::Camera);
    // True means that the screen took the key, not that it was bound: the wait goes on afterwards.
    EXPECT_TRUE(screen.key("F12", s));  // the front end's keys are not offered
    EXPECT_EQ(screen.waitingForKey(), Action::Camera);
    screen.key("V", s);
    EXPECT_FALSE(screen.waitingForKey().has_value());
    // The new key becomes the first and the old first key the second.
    EXPECT_EQ(s.bindings.keys(Action::Camera), (std::vector<std::string>{"V", "C"}));
    EXPECT_TRUE(screen.open());

    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Brake), s);
    screen.key("Escape", s);  // cancels
    EXPECT_EQ(s.bindings.keys(Action::Brake), (std::vector<std::string>{"Down", "S"}));

    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Back), s);
    screen.key("Escape", s);  // the back key itself may be Escape
    // Rebinding Escape to the action that already has it must leave one entry and not two.
    EXPECT_EQ(s.bindings.keys(Action::Back), (std::vector<std::string>{"Escape"}));

    // No key is awaited any more, so this Escape closes the screen instead of cancelling or
    // binding.
    screen.key("Escape", s);
    EXPECT_FALSE(screen.open());
}

TEST(SettingsScreen, VolumeAndWindowSizeStepWithinTheirRanges) {
    using S = frontend::SettingsScreen;
    S screen;
    Settings s;
    screen.setOpen(true);
    // The volume is already at its top, yet the press returns true: the result says the button was
    // taken, not that the value moved.
    EXPECT_TRUE(screen.press(S::VolumeUp, s));
    EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
    for (int i = 0; i < 3; ++i) screen.press(S::VolumeDown, s);
    EXPECT_NEAR(s.masterVolume, 0.7f, 1e-6);
    // More presses than the seven steps left, to show that the volume stops at 0 and does not go
    // negative.
    for (int i = 0; i < 20; ++i) screen.press(S::VolumeDown, s);
    EXPECT_FLOAT_EQ(s.masterVolume, 0.0f);

    screen.press(S::ResolutionNext, s);
    EXPECT_EQ(std::pair(s.width, s.height), std::pair(1366, 768));
    // More presses than there are sizes left: the row stops at the largest and does not wrap to
    // the smallest.
    for (int i = 0; i < 10; ++i) screen.press(S::ResolutionNext, s);
    EXPECT_EQ(std::pair(s.width, s.height), frontend::resolutions().back());
    // This width is not one that is offered, so there is no current entry to step from; going back
    // must still land on an offered size.
    s.width = 1000;  // a size the player dragged the window to
    screen.press(S::ResolutionPrev, s);
    EXPECT_EQ(std::pair(s.width, s.height), frontend::resolutions().front());

    screen.press(S::Fullscreen, s);
    EXPECT_TRUE(s.fullscreen);
    screen.press(S::Close, s);
    EXPECT_FALSE(screen.open());
}

TEST(SettingsScreen, QualityScaleAndCapStepThroughTheirValues) {
    using S = frontend::SettingsScreen;
    using frontend::Quality;
    S screen;
    Settings s;
    screen.setOpen(true);
    const auto label = [&](const std::string& start) { return rowLabel(screen, s, start); };
    EXPECT_EQ(label("Quality"), "Quality: Auto");
    // There are four choices, and the fifth press shows that the row wraps from Auto back to Low.
    const std::optional<Quality> round[] = {Quality::Low, Quality::Medium, Quality::High, std::nullopt,
                                            Quality::Low};
    for (const auto& next : round) {
        EXPECT_TRUE(screen.press(S::QualityLevel, s));
        EXPECT_EQ(s.quality, next);
    }
    EXPECT_EQ(label("Quality"), "Quality: Low");

    // A step goes to the next whole tenth in its direction, not by a fixed 0.1: from 0.65 up is
    // 0.7 and down is 0.6, not 0.75 and 0.55. Tenths such as 0.7 and 0.6 have no exact float, so
    // they are listed to catch a step that sticks or skips one. At 1.0 and 0.5 the value stays
    // put.
    const struct {
        float from;
        int id;
        float to;
    } steps[] = {
        {1.0f, S::RenderScaleUp, 1.0f},   {1.0f, S::RenderScaleDown, 0.9f},  {0.7f, S::RenderScaleDown, 0.6f},
        {0.6f, S::RenderScaleDown, 0.5f}, {0.5f, S::RenderScaleDown, 0.5f},  {0.5f, S::RenderScaleUp, 0.6f},
        {0.65f, S::RenderScaleUp, 0.7f},  {0.65f, S::RenderScaleDown, 0.6f},
    };
    for (const auto& step : steps) {
        s.renderScale = step.from;
        EXPECT_TRUE(screen.press(step.id, s));
        EXPECT_NEAR(s.renderScale, step.to, 1e-6)
            << step.from << (step.id == S::RenderScaleUp ? " up" : " down");
    }
    s.renderScale = 0.6f;
    EXPECT_EQ(label("Render scale"), "Render scale 60%");

    EXPECT_EQ(label("Frame rate cap"), "Frame rate cap 60");
    EXPECT_TRUE(screen.press(S::FrameRateCap, s));
    EXPECT_EQ(s.frameRateCap, 30);
    EXPECT_EQ(label("Frame rate cap"), "Frame rate cap 30");
    screen.press(S::FrameRateCap, s);
    EXPECT_EQ(s.frameRateCap, 60);
}

TEST(SettingsScreen, TheMapTurnsThroughItsOrientationsAndOffAndTheRouteLineSwitches) {
    using S = frontend::SettingsScreen;
    using M = frontend::MapMode;
    S screen;
    Settings s;
    screen.setOpen(true);
    const auto label = [&](const std::string& start) { return rowLabel(screen, s, start); };
    EXPECT_EQ(label("Map"), "Map: north up");
    EXPECT_EQ(label("Route line"), "Route line: on");
    const struct {
        M map;
        const char* shown;
    } round[] = {{M::HeadingUp, "Map: heading up"}, {M::Off, "Map: off"}, {M::NorthUp, "Map: north up"}};
    for (const auto& next : round) {
        EXPECT_TRUE(screen.press(S::MapChoice, s));
        EXPECT_EQ(s.map, next.map);
        EXPECT_EQ(label("Map"), next.shown);
        std::string problems;
        // Each choice also goes through the text and back, so that "off" is remembered like the
        // two orientations.
        EXPECT_EQ(frontend::parseSettings(frontend::formatSettings(s), problems).map, next.map);
    }
    EXPECT_TRUE(screen.press(S::RouteLine, s));
    EXPECT_FALSE(s.routeLine);
    EXPECT_EQ(label("Route line"), "Route line: off");
    EXPECT_TRUE(screen.press(S::RouteLine, s));
    EXPECT_TRUE(s.routeLine);
    EXPECT_EQ(label("Ghost"), "Ghost: on");
    EXPECT_TRUE(screen.press(S::Ghost, s));
    EXPECT_FALSE(s.ghost);
    EXPECT_EQ(label("Ghost"), "Ghost: off");
    EXPECT_TRUE(s.routeLine) << "the ghost's switch is its own";
    EXPECT_TRUE(screen.press(S::Ghost, s));
    EXPECT_TRUE(s.ghost);
    // A file from before the map and the ghost keeps them all on.
    std::string problems;
    const Settings old = frontend::parseSettings(R"({"width": 1280})", problems);
    EXPECT_EQ(old.map, M::NorthUp);
    EXPECT_TRUE(old.routeLine);
    EXPECT_TRUE(old.ghost);
}

// The sizes offered never exceed the display the window is on: on a
// 1366x768 laptop the screen stops at 1366x768, on a small one it offers its
// own size in the smallest size's shape.
TEST(SettingsScreen, TheWindowSizesOfferedFitTheDisplay) {
    using S = frontend::SettingsScreen;
    struct Case {
        int displayWidth, displayHeight;
        std::pair<int, int> largest;
    };
    // Height limits as well as width: at 1366x740 the 1366x768 size is too tall, so 1280x720 is
    // the largest. When no listed size fits, the 16:9 shape is shrunk to the display's width: 1024
    // * 9 / 16 = 576 and 800 * 9 / 16 = 450.
    const Case cases[] = {
        {0, 0, {2560, 1440}},  // unknown: every size
        {1920, 1200, {1920, 1080}},
        {1366, 768, {1366, 768}},
        {1366, 740, {1280, 720}},  // a taskbar takes some of it
        {1024, 600, {1024, 576}},
        {800, 1280, {800, 450}},  // a tall display: still landscape sizes, made to fit
    };
    for (const Case& c : cases) {
        const auto sizes = frontend::resolutions(c.displayWidth, c.displayHeight);
        // An ASSERT, because back() on an empty vector on the next line is undefined behaviour.
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back(), c.largest) << c.displayWidth << "x" << c.displayHeight;
        for (const auto& [w, h] : sizes)
            EXPECT_TRUE(c.displayWidth == 0 || (w <= c.displayWidth && h <= c.displayHeight))
                << w << "x" << h << " on " << c.displayWidth << "x" << c.displayHeight;
        S screen;
        screen.setDisplay(c.displayWidth, c.displayHeight);
        screen.setOpen(true);
        Settings s;
        // The default width of 1280 is already too wide for the 1024 and 800 displays, so pressing
        // "next" there must bring the size down to what is offered.
        for (int i = 0; i < 10; ++i) screen.press(S::ResolutionNext, s);
        EXPECT_EQ(std::pair(s.width, s.height), c.largest) << c.displayWidth << "x" << c.displayHeight;
    }
}

// A saved size too big for the display the game starts on (the settings file
// came from a bigger screen) shrinks to fit it, keeping its shape.
TEST(SettingsScreen, ASavedSizeIsMadeToFitTheDisplay) {
    struct Case {
        int w, h, displayWidth, displayHeight;
        std::pair<int, int> fitted;
    };
    // One scale is used for both sides, the smaller of the two ratios, and never enlarges.
    // 2560x1440 on 1366x740 is bound by height: 2560 * 740 / 1440 = 1315.6, rounded to 1316.
    // 720x1280 on 1920x1080 gives 720 * 1080 / 1280 = 607.5, rounded up to 608.
    const Case cases[] = {
        {1280, 720, 1920, 1080, {1280, 720}}, {2560, 1440, 1920, 1080, {1920, 1080}},
        {2560, 1440, 1366, 740, {1316, 740}}, {720, 1280, 1920, 1080, {608, 1080}},
        {1920, 1080, 0, 0, {1920, 1080}},  // unknown display: as saved
    };
    for (const Case& c : cases)
        EXPECT_EQ(frontend::fitToDisplay(c.w, c.h, c.displayWidth, c.displayHeight), c.fitted)
            << c.w << "x" << c.h << " on " << c.displayWidth << "x" << c.displayHeight;
}

// The settings panel is drawn for the 1280x720 frame and keeps that look at
// 1280x720; a portrait window shows it nearly as wide as the window, never
// past its edges.
TEST(SettingsScreen, ThePanelFitsTheWindowAtAnyShape) {
    const frontend::SettingsScreen screen;
    const std::pair<int, int> windows[] = {
        {1280, 720}, {2560, 1440}, {720, 1280}, {1080, 2340}, {2340, 1080}};
    for (const auto& [pw, ph] : windows) {
        const frontend::CanvasFit window = frontend::CanvasFit::forWindow(pw, ph);
        // The screen derives its own fit from the window's general one, which is how a portrait
        // window can get a larger panel than the whole 1280x720 frame would allow.
        const frontend::CanvasFit fit = frontend::SettingsScreen::fit(window);
        const frontend::Rect p = fit.toPixels(screen.panel());
        EXPECT_GE(p.x, 0) << pw << "x" << ph;
        EXPECT_GE(p.y, 0) << pw << "x" << ph;
        EXPECT_LE(p.x + p.w, pw) << pw << "x" << ph;
        EXPECT_LE(p.y + p.h, ph) << pw << "x" << ph;
        if (ph > pw) {
            EXPECT_GT(p.w, 0.85f * static_cast<float>(pw)) << pw << "x" << ph;
        } else {
            // As big as in the 1280x720 frame fitted whole.
            EXPECT_FLOAT_EQ(p.w, 760 * std::min(pw / 1280.0f, ph / 720.0f)) << pw << "x" << ph;
        }
        if (pw == 1280 && ph == 720) {
            // Centred: (1280 - 760) / 2 = 260.
            EXPECT_FLOAT_EQ(p.x, 260);
        }
    }
}

TEST(SettingsScreen, ButtonsStayInsideThePanelAndApart) {
    frontend::SettingsScreen screen;
    const auto buttons = screen.buttons(Settings{});
    const auto panel = screen.panel();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& r = buttons[i].rect;
        // The far corner is tested one unit in, so a button may end exactly on the panel's edge.
        EXPECT_TRUE(panel.contains(r.x, r.y) && panel.contains(r.x + r.w - 1, r.y + r.h - 1))
            << buttons[i].label;
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const auto& o = buttons[j].rect;
            // Strict comparisons let two buttons share an edge without counting as overlapping.
            const bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
            EXPECT_FALSE(overlap) << buttons[i].label << " / " << buttons[j].label;
        }
    }
}

TEST(SettingsScreen, TakingAnotherActionsOnlyKeyGivesThatActionTheKeyGivenUp) {
    frontend::SettingsScreen screen;
    Settings s;
    screen.setOpen(true);
    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Camera), s);
    screen.key("Space", s);
    // Camera would normally keep C as its second key. Space was all Handbrake had, so C goes to
    // Handbrake in exchange, and neither action is left without a key.
    EXPECT_EQ(s.bindings.keys(Action::Camera), (std::vector<std::string>{"Space"}));
    EXPECT_EQ(s.bindings.keys(Action::Handbrake), (std::vector<std::string>{"C"}));
    EXPECT_EQ(screen.notice(), "Handbrake took C (Space was its only key)");
    const auto labels = screen.labels(s);
    // The notice is drawn as the last label, after the rows.
    EXPECT_EQ(labels.back().second, screen.notice());

    // A key among two just moves; nothing to say.
    screen.press(frontend::SettingsScreen::FirstBinding + static_cast<int>(Action::Camera), s);
    screen.key("W", s);
    EXPECT_EQ(s.bindings.keys(Action::Accelerate), (std::vector<std::string>{"Up"}));
    EXPECT_EQ(s.bindings.keys(Action::Camera), (std::vector<std::string>{"W", "Space"}));
    EXPECT_EQ(screen.notice(), "");

    std::string problems;
    EXPECT_EQ(frontend::parseSettings(frontend::formatSettings(s), problems), s);
    EXPECT_EQ(problems, "");
}

// Whatever the player can make of the settings, the file written is read back
// as the same settings, with nothing to report.
TEST(SettingsText, AnySettingsThePlayerCanMakeComeBackFromTheirFile) {
    // The quote and the backslash need escaping in JSON, and "Ü" is outside ASCII, so the names
    // test the writing of strings as well as the bindings.
    const std::vector<std::string> names = {"Up", "Down",   "Left",       "Right", "W",      "A",
                                            "S",  "D",      "Space",      "C",     "Escape", "Keypad +",
                                            "Q",  "Return", "Left Shift", "\"",    "\\",     "Ü"};
    // A fixed seed repeats the same rounds on each run with a given standard library. Another
    // library may turn the same engine output into other numbers, since the distributions are not
    // laid down exactly.
    std::mt19937 random(20240611);
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int round = 0; round < 500; ++round) {
        Settings s;
        // Between 0 and 11 rebinds in a row. Repeated keys and actions are likely, which is where
        // an exchange could leave an action empty.
        for (int change = pick(12); change > 0; --change) {
            s.bindings.bind(static_cast<Action>(pick(frontend::kActionCount)),
                            names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))]);
            ASSERT_FALSE(s.bindings.unbound().has_value()) << "a rebind left an action without a key";
        }
        s.width = std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(random);
        s.height = std::uniform_int_distribution<int>(0, 20000)(random);
        s.fullscreen = pick(2) == 1;
        s.showFrameRate = pick(2) == 1;
        s.masterVolume = static_cast<float>(pick(101)) / 100.0f;
        // The counts passed to pick here and for the enums below are written by hand, so a view or
        // mode added later is not drawn until its number is raised.
        s.cameraView = std::string(engine::CameraRig::kViews[static_cast<std::size_t>(pick(4))]);
        s.frameRateCap = pick(2) == 1 ? 30 : 60;
        s.mph = pick(2) == 1;
        s.touchSteering = static_cast<frontend::TouchSteering>(pick(3));
        // Quarters from 0.5 to 2.0, the whole range of the setting.
        s.tiltSensitivity = 0.5f + 0.25f * static_cast<float>(pick(7));
        s.map = static_cast<frontend::MapMode>(pick(3));
        s.routeLine = pick(2) == 1;
        s.ghost = pick(2) == 1;

        std::string problems;
        const Settings back = frontend::parseSettings(frontend::formatSettings(s), problems);
        ASSERT_EQ(problems, "") << frontend::formatSettings(s);
        Settings expected = s;
        // A width outside the limits comes back clamped and with no complaint, although the parser
        // reports such a width when it finds one. So the clamping belongs to the writing side, and
        // the file never holds a size that its reader would refuse.
        expected.width = std::clamp(s.width, frontend::kMinWindowSide, frontend::kMaxWindowSide);
        expected.height = std::clamp(s.height, frontend::kMinWindowSide, frontend::kMaxWindowSide);
        ASSERT_EQ(back, expected) << frontend::formatSettings(s);
    }
}

// The speed unit, the way the touch screen steers and, where the device can
// tilt, how sensitive that is: each row steps through its values, and the
// file keeps what was chosen.
TEST(SettingsScreen, SpeedUnitAndTouchSteeringRows) {
    using S = frontend::SettingsScreen;
    using frontend::TouchSteering;
    for (const bool sensor : {false, true}) {
        S screen;
        screen.setTiltSensor(sensor);
        screen.setOpen(true);
        Settings s;
        const auto label = [&](const std::string& start) { return rowLabel(screen, s, start); };
        EXPECT_EQ(label("Speed"), "Speed: km/h");
        EXPECT_TRUE(screen.press(S::SpeedUnit, s));
        EXPECT_TRUE(s.mph);
        EXPECT_EQ(label("Speed"), "Speed: mph");
        EXPECT_TRUE(screen.press(S::SpeedUnit, s));
        EXPECT_FALSE(s.mph);

        EXPECT_EQ(label("Steering"), "Steering: buttons");
        // Without a sensor the row skips Tilt, so the third press is already back at Wheel; with
        // one, the third press returns to Buttons.
        const std::vector<TouchSteering> round =
            sensor ? std::vector{TouchSteering::Wheel, TouchSteering::Tilt, TouchSteering::Buttons}
                   : std::vector{TouchSteering::Wheel, TouchSteering::Buttons, TouchSteering::Wheel};
        for (const TouchSteering next : round) {
            EXPECT_TRUE(screen.press(S::Steering, s));
            EXPECT_EQ(s.touchSteering, next) << sensor;
            EXPECT_EQ(label("Steering"), std::string("Steering: ") + frontend::steeringName(next));
        }

        // A phone's file on a machine with no sensor: shown as the buttons it steers by, kept as it is.
        s.touchSteering = TouchSteering::Tilt;
        EXPECT_EQ(label("Steering"), sensor ? "Steering: tilt" : "Steering: buttons");
        if (!sensor) {
            EXPECT_EQ(label("Tilt"), "Tilt: no tilt sensor");
            // Unlike a button at the end of its range, which returns true, this one is not there
            // at all: the press is not taken and the sensitivity does not move.
            EXPECT_FALSE(screen.press(S::TiltMore, s));
            EXPECT_EQ(s.tiltSensitivity, 1.0f);
            for (const auto& b : screen.buttons(s))
                EXPECT_TRUE(b.id != S::TiltLess && b.id != S::TiltMore)
                    << "a sensitivity to set with no sensor";
            // What follows concerns the sensitivity row, which has buttons only when there is a
            // sensor.
            continue;
        }
        EXPECT_EQ(label("Sensitivity"), "Sensitivity 100%");
        // Steps go to the next quarter in their direction, held between 0.5 and 2.0: 1.9 up gives
        // 2.0 and 0.6 down gives 0.5. The last entry leaves 0.75, which the label below shows as
        // 75%.
        const struct {
            float from;
            int id;
            float to;
        } steps[] = {{1.0f, S::TiltMore, 1.25f}, {2.0f, S::TiltMore, 2.0f}, {1.9f, S::TiltMore, 2.0f},
                     {0.5f, S::TiltLess, 0.5f},  {0.6f, S::TiltLess, 0.5f}, {1.0f, S::TiltLess, 0.75f}};
        for (const auto& step : steps) {
            s.tiltSensitivity = step.from;
            EXPECT_TRUE(screen.press(step.id, s));
            EXPECT_NEAR(s.tiltSensitivity, step.to, 1e-6) << step.from;
        }
        EXPECT_EQ(label("Sensitivity"), "Sensitivity 75%");
        std::string problems;
        EXPECT_EQ(frontend::parseSettings(frontend::formatSettings(s), problems), s);
        EXPECT_EQ(problems, "");

        // Every row's buttons inside the panel and apart, labels clear of them.
        const auto buttons = screen.buttons(s);
        const auto panel = screen.panel();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& r = buttons[i].rect;
            EXPECT_TRUE(panel.contains(r.x, r.y) && panel.contains(r.x + r.w - 1, r.y + r.h - 1))
                << buttons[i].label;
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const auto& o = buttons[j].rect;
                EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
                    << buttons[i].label << " / " << buttons[j].label;
            }
            for (const auto& [l, text] : screen.labels(s))
                EXPECT_FALSE(l.x < r.x + r.w && r.x < l.x + l.w && l.y < r.y + r.h && r.y < l.y + l.h)
                    << text << " / " << buttons[i].label;
        }
    }
}
