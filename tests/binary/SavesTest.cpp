// Whole launches of the game binary against data folders that a player, a
// second copy of the game or a hostile file could leave behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "GameRun.h"
#include "support/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using binary_testing::Finished;
using binary_testing::GameRun;
using testing_support::readText;
using testing_support::TempFolder;
using testing_support::writeText;

// The scripts' expect lines and the onDisk checks repeat these numbers, so they change together.
const std::string kProgress = "{\"PrivacyPolicy\": 1, \"TotalCoins\": 250}\n";

// Gives each test a temporary folder that the child process receives as XDG_DATA_HOME, so the
// player's own saves stay out of it. A test fills `data`, launches the game through start() or
// headless(), then judges the run by its exit status, its error output and what lies on disk.
class SavesOfTheGame : public ::testing::Test {
  protected:
    TempFolder temp;
    fs::path data = temp / "busgame";
    // Goes up with each launch, so two copies alive at once don't share a script or an output
    // file.
    int runs = 0;

    // GameRun unsets a variable given as "", so a BUSGAME_ASSETS inherited from the caller's shell
    // doesn't reach the game.
    std::map<std::string, std::string> env() const {
        return {{"XDG_DATA_HOME", temp.path().string()}, {"BUSGAME_ASSETS", ""}};
    }
    fs::path script(const std::string& text) {
        const fs::path file = temp / ("script" + std::to_string(runs) + ".scn");
        writeText(file, text);
        return file;
    }
    // The caller owns the process: dropping the pointer kills a run still going, so a test that
    // stops at a failed ASSERT leaves none behind.
    std::unique_ptr<GameRun> start(const std::string& scenario) {
        auto run = std::make_unique<GameRun>(
            std::vector<std::string>{"--headless", "--scenario", script(scenario).string()}, env(),
            temp / ("run" + std::to_string(runs++)));
        EXPECT_TRUE(run->started());
        return run;
    }
    Finished headless(const std::string& scenario) { return start(scenario)->wait(); }

    // The saved value of `key` as another program would read the file now; nothing when unreadable.
    std::optional<int> onDisk(const std::string& key) const {
        // With exceptions turned off, broken text parses to a discarded value, which is no object
        // and so ends as nullopt.
        const nlohmann::json doc = nlohmann::json::parse(readText(data / "prefs.json"), nullptr, false);
        // contains() has to come before doc[key]: on a const document, indexing a missing key is
        // undefined.
        if (!doc.is_object() || !doc.contains(key) || !doc[key].is_number_integer()) return std::nullopt;
        return doc[key].get<int>();
    }
};

TEST_F(SavesOfTheGame, AHostileMainFileIsSetAsideAndTheBackupPlayed) {
    // Each content must fail for its own reason, told by its log text: 1E400 is beyond a double's
    // largest value, about 1.8e308; 50u << 20 is 52428800 bytes; and the 100000 brackets are small
    // as a file but deep.
    const struct {
        const char* what;
        std::string content;
        const char* logged;
    } cases[] = {
        {"a number out of range", "{\"PrivacyPolicy\": 1, \"TotalCoins\": 1E400}", "number overflow"},
        {"50 MB of [", std::string(50u << 20, '['), "over the limit"},
        {"nested past any real save", std::string(100000, '['), "nested deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the previous case's prefs.json.damaged-1 would still lie there when the
        // size is checked below.
        fs::remove_all(data);
        writeText(data / "prefs.json", c.content);
        writeText(data / "prefs.json.bak", kProgress);
        const Finished f = headless("expect pref TotalCoins 250\nexpect pref PrivacyPolicy 1\n");
        ASSERT_TRUE(f.ended) << "still running after the time limit";
        EXPECT_EQ(f.status, 0) << f.out << f.err;
        EXPECT_NE(f.err.find("prefs.json' is damaged"), std::string::npos) << f.err;
        EXPECT_NE(f.err.find(c.logged), std::string::npos) << f.err;
        // An equal size shows that the damaged file was kept in full, not cut short.
        EXPECT_EQ(fs::file_size(data / "prefs.json.damaged-1"), c.content.size());
        EXPECT_EQ(onDisk("TotalCoins"), 250) << "the main file is whole again";
    }
}

TEST_F(SavesOfTheGame, AFifoInPlaceOfASaveOrTheSettingsIsRefusedWithoutWaiting) {
    // Written first because mkfifo needs the folder to exist; it is also the only source of the
    // 250 expected below.
    writeText(data / "prefs.json.bak", kProgress);
    // A plain open of a FIFO for reading blocks until someone opens it for writing. Nobody does
    // here, so a game that tried would sit until wait() kills it and `ended` stays false.
    ASSERT_EQ(::mkfifo((data / "prefs.json").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((data / "settings.json").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((data / "dev.log").c_str(), 0644), 0);

    const Finished game = headless("expect pref TotalCoins 250\n");
    ASSERT_TRUE(game.ended) << "hung on the FIFO";
    EXPECT_EQ(game.status, 0) << game.out << game.err;
    EXPECT_NE(game.err.find((data / "prefs.json").string() + ": not a regular file (a FIFO)"),
              std::string::npos)
        << game.err;
    EXPECT_NE(game.err.find("the log file '" + (data / "dev.log").string() + "' is not a regular file"),
              std::string::npos)
        << game.err;

    // The desktop reads its settings before it looks for a display; without one it ends with 1.
    GameRun desktop({},
                    {{"XDG_DATA_HOME", temp.path().string()},
                     {"DISPLAY", ""},
                     {"WAYLAND_DISPLAY", ""},
                     {"SDL_VIDEODRIVER", ""}},
                    temp / "desktop");
    const Finished d = desktop.wait();
    ASSERT_TRUE(d.ended) << "hung on the FIFO";
    EXPECT_EQ(d.status, 1) << d.err;
    EXPECT_NE(d.err.find((data / "settings.json").string() + ": not a regular file (a FIFO)"),
              std::string::npos)
        << d.err;

    struct stat st {};
    for (const char* name : {"prefs.json", "settings.json", "dev.log"}) {
        ASSERT_EQ(::stat((data / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name << " is left as it was";
    }
}

TEST_F(SavesOfTheGame, ASecondCopyOnTheSameFolderNeverWritesAndTheFirstLosesNothing) {
    writeText(data / "prefs.json", kProgress);
    writeText(data / "prefs.json.bak", kProgress);
    // The holder saves a new value every frame and then stays until it is killed.
    std::string holding;
    for (int i = 1; i <= 3000; ++i) holding += "set pref Holder " + std::to_string(i) + "\nframes 1\n";
    holding += "wait 100000\n";
    const auto holder = start(holding);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    // A missing value counts as 0, so the loop goes on until the first save is on disk, the holder
    // dies or time runs out. Only then does the second copy start, so the folder is already held.
    while (onDisk("Holder").value_or(0) < 1 && holder->running() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(onDisk("Holder").has_value()) << "the first copy never saved";
    const int before = *onDisk("Holder");

    std::string intruding;
    // Negative, where the holder writes 1 to 3000, so a value that leaked from this copy would
    // fall below `before`.
    for (int i = 1; i <= 200; ++i) intruding += "set pref Holder -" + std::to_string(i) + "\nframes 1\n";
    // Both expects look at the second copy's own values; that Intruder never reached the disk is
    // checked after the holder is gone.
    intruding += "set pref Intruder 1\nframes 1\nexpect pref Intruder 1\nexpect pref TotalCoins 250\n";
    const auto second = start(intruding);
    // Read as often as the two write: the file is whole at every moment.
    int reads = 0;
    while (second->running()) {
        EXPECT_TRUE(onDisk("TotalCoins").has_value()) << "prefs.json unreadable while both ran";
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // running() has already collected the exit status, so this returns at once with the output.
    const Finished two = second->wait();
    ASSERT_TRUE(two.ended);
    EXPECT_EQ(two.status, 0) << "it plays on, its values in memory: " << two.out << two.err;
    EXPECT_NE(two.err.find("another copy of the game is using the data folder '" + data.string() + "'"),
              std::string::npos)
        << two.err;
    ASSERT_TRUE(holder->running()) << "the first copy must still hold the folder";
    // Nor did it write in the first copy's log: what it said went to its terminal.
    EXPECT_EQ(readText(data / "dev.log").find("this copy does not save progress"), std::string::npos);

    // A crash of the holder drops its hold.
    holder->kill();
    // Read again because the holder may have saved more since `before`. kill() waits for the
    // process to end, so the value can no longer change and can go into the next script.
    const std::optional<int> held = onDisk("Holder");
    ASSERT_TRUE(held.has_value());
    EXPECT_GE(*held, before);
    EXPECT_FALSE(onDisk("Intruder").has_value());
    const Finished after = headless("expect pref Holder " + std::to_string(*held) +
                                    "\nexpect pref Intruder absent\nset pref After 1\n");
    ASSERT_TRUE(after.ended);
    EXPECT_EQ(after.status, 0) << after.out << after.err;
    EXPECT_EQ(after.err.find("another copy"), std::string::npos) << after.err;
    // An empty optional is unequal to 1, so this also fails when nothing was saved.
    EXPECT_EQ(onDisk("After"), 1);
    RecordProperty("reads while both ran", reads);
}

}  // namespace
