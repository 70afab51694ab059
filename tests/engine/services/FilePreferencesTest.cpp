/*
 * Checks that saved integers survive restarts, damaged files, missing folders and failed writes. A
 * store loads prefs.json, or its backup, when it is made, answers from memory afterwards, and
 * saves at commit() or when it is destroyed; the tests put a block around a store to end one
 * launch and begin the next. Between launches they spoil, remove or block files in a temporary
 * folder, then compare the values, the files left behind and the log. Message texts and the names
 * of set-aside files are part of what is checked, so changing them means changing these tests.
 */
#include "engine/services/FilePreferences.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/services/DevLog.h"
#include "platform/Files.h"
#include "support/TempFolder.h"

namespace {
using engine::DevLog;
using engine::FilePreferences;
using testing_support::readText;
using testing_support::TempFolder;
using testing_support::writeText;

bool logHas(const DevLog& log, const std::string& part) {
    for (const auto& line : log.lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Relies on the "error: " prefix that the log puts before an error's text. Each match adds 1 as a
// bool, and warnings are not counted.
int errorCount(const DevLog& log) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.starts_with("error: ");
    return n;
}

// Holds what has to outlive the stores a test makes: the folder they save in and the log they
// write to. folder is set up from temp, so temp must come first. Some tests point folder elsewhere
// before calling saveProgress(), which uses whatever it holds at that time.
class FilePreferencesTest : public ::testing::Test {
  protected:
    TempFolder temp;
    std::filesystem::path folder = temp / "busgame";
    DevLog log;

    // A store with a little progress in it, then gone: the next instance is a new launch.
    void saveProgress() {
        // There is no commit() here: the values are written as the store goes out of scope. That
        // save fills the backup as well as the main file, and the tests that spoil one copy count
        // on the other holding these three values.
        FilePreferences prefs(folder, log);
        prefs.setInt("UnLockedLevelsCity", 4);
        prefs.setInt("TotalCoins", 250);
        prefs.setInt("Car_1", 1);
    }
    void expectProgress(const FilePreferences& prefs) {
        EXPECT_EQ(prefs.getInt("UnLockedLevelsCity"), 4);
        EXPECT_EQ(prefs.getInt("TotalCoins"), 250);
        EXPECT_EQ(prefs.getInt("Car_1"), 1);
    }
};

TEST_F(FilePreferencesTest, ValuesSurviveARestart) {
    {
        FilePreferences prefs(folder, log);
        EXPECT_FALSE(prefs.hasKey("TotalCoins"));
        EXPECT_EQ(prefs.getInt("TotalCoins"), 0);
        prefs.setInt("UnLockedLevelsCity", 3);
        prefs.setInt("UnLockedLevelsCity", 4);
        prefs.setInt("UnlockedVehicle_1", 2);
        prefs.setInt("low", INT_MIN);
        prefs.setInt("high", INT_MAX);
        prefs.setInt("zero", 0);
    }
    const FilePreferences again(folder, log);
    EXPECT_EQ(again.getInt("UnLockedLevelsCity"), 4);
    EXPECT_EQ(again.getInt("UnlockedVehicle_1"), 2);
    EXPECT_EQ(again.getInt("low"), INT_MIN);
    EXPECT_EQ(again.getInt("high"), INT_MAX);
    // A stored 0 and a missing key both read as 0, so only hasKey() tells them apart.
    EXPECT_TRUE(again.hasKey("zero"));
    EXPECT_EQ(again.getInt("zero"), 0);
    // Keys are case-sensitive: these differ from the stored ones only in case.
    EXPECT_FALSE(again.hasKey("UnlockedLevelsCity"));
    EXPECT_FALSE(again.hasKey("unlockedVehicle_1"));
    EXPECT_EQ(errorCount(log), 0);
    EXPECT_TRUE(again.saveError().empty());
}

TEST_F(FilePreferencesTest, ACommitSavesEveryWriteSinceTheLastToBothCopies) {
    FilePreferences prefs(folder, log);
    prefs.setInt("TotalCoins", 10);
    prefs.setInt("Car_2", 1);
    EXPECT_EQ(prefs.getInt("TotalCoins"), 10) << "reads see a write at once";
    EXPECT_FALSE(std::filesystem::exists(prefs.file())) << "but the disk only at the commit";
    prefs.commit();
    prefs.setInt("TotalCoins", 20);
    prefs.commit();
    // The second commit brings both copies to the same state: the backup holds 20, not the 10 of
    // the commit before. Comparing whole documents also shows that no other key was written.
    for (const auto& file : {prefs.file(), prefs.backup()}) {
        const auto doc = nlohmann::json::parse(readText(file));
        EXPECT_EQ(doc, nlohmann::json({{"Car_2", 1}, {"TotalCoins", 20}})) << file;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(FilePreferencesTest, TheWorldCommitsAtTheEndOfEachFrameAndAtItsEnd) {
    {
        engine::Services services;
        services.prefs = std::make_unique<FilePreferences>(folder, log);
        engine::World world(std::move(services));
        world.prefs().setInt("TotalCoins", 30);
        world.frame(1.0 / 60.0);
        EXPECT_EQ(nlohmann::json::parse(readText(folder / "prefs.json"))["TotalCoins"], 30);
        // No frame follows this write, so the file can only reach 40 through the save made while
        // the world is taken down at the end of the block.
        world.prefs().setInt("TotalCoins", 40);
    }
    EXPECT_EQ(nlohmann::json::parse(readText(folder / "prefs.json"))["TotalCoins"], 40);
}

TEST_F(FilePreferencesTest, DamagedFileIsKeptAsideAndTheBackupLoaded) {
    // 2147483648 and -2147483649 lie one step outside the 32-bit range, and the text padded with
    // over a million spaces is correct JSON that is refused for its size. The strings with a NUL
    // byte give their length, since a plain literal would end at the NUL: 17 characters, the NUL
    // and 17 more make 35, and 17 with the NUL make 18.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"cut short", "{\"UnLockedLevelsCity\": 4, \"TotalCo"},
        {"empty", ""},
        {"not an object", "[4, 250, 1]"},
        {"a string value", "{\"TotalCoins\": \"250\"}"},
        {"a fraction", "{\"TotalCoins\": 2.5}"},
        {"a boolean", "{\"Car_1\": true}"},
        {"above 32 bits", "{\"TotalCoins\": 2147483648}"},
        {"below 32 bits", "{\"TotalCoins\": -2147483649}"},
        {"far too big", "{\"TotalCoins\": 99999999999999999999999}"},
        {"a number out of range", "{\"TotalCoins\": 1E400}"},
        {"over a megabyte", "{\"TotalCoins\": 1" + std::string(1 << 20, ' ') + "}"},
        {"text after a NUL byte", std::string("{\"TotalCoins\": 9}\0{\"TotalCoins\": 7}", 35)},
        {"a NUL byte after the value", std::string("{\"TotalCoins\": 9}\0", 18)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the set-aside files apart, so each round can expect the
        // number 1. It is declared before the stores and so outlives them.
        TempFolder each;
        folder = each / "busgame";
        log.clear();
        saveProgress();
        writeText(folder / "prefs.json", c.content);

        {
            const FilePreferences prefs(folder, log);
            expectProgress(prefs);
        }
        EXPECT_TRUE(
            logHas(log, "error: preferences file '" + (folder / "prefs.json").string() + "' is damaged"));
        EXPECT_EQ(readText(folder / "prefs.json.damaged-1"), c.content);

        // The main file is whole again: the next launch needs no recovery.
        log.clear();
        const FilePreferences next(folder, log);
        expectProgress(next);
        EXPECT_EQ(errorCount(log), 0);
    }
}

TEST_F(FilePreferencesTest, AnEarlierDamagedFileIsNeverReplaced) {
    saveProgress();
    writeText(folder / "prefs.json", "first damage");
    { const FilePreferences prefs(folder, log); }
    // The launch in between restored the main file from the backup, so this is a second, separate
    // damage. It has to be set aside under the next number, with the first copy left as it was.
    writeText(folder / "prefs.json", "second damage");
    const FilePreferences prefs(folder, log);
    expectProgress(prefs);
    EXPECT_EQ(readText(folder / "prefs.json.damaged-1"), "first damage");
    EXPECT_EQ(readText(folder / "prefs.json.damaged-2"), "second damage");
}

TEST_F(FilePreferencesTest, BothCopiesDamagedAreKeptAndReported) {
    saveProgress();
    writeText(folder / "prefs.json", "{bad");
    writeText(folder / "prefs.json.bak", "{worse");
    {
        FilePreferences prefs(folder, log);
        EXPECT_FALSE(prefs.hasKey("TotalCoins"));
        EXPECT_EQ(readText(folder / "prefs.json.damaged-1"), "{bad");
        EXPECT_EQ(readText(folder / "prefs.json.bak.damaged-1"), "{worse");
        EXPECT_TRUE(logHas(log, "'" + (folder / "prefs.json.bak").string() + "' is damaged"));
        EXPECT_TRUE(logHas(log, "error: no usable preferences backup"));
        // With both copies set aside the store starts empty but can still save, as the next launch
        // shows.
        prefs.setInt("TotalCoins", 5);
    }
    EXPECT_EQ(FilePreferences(folder, log).getInt("TotalCoins"), 5);
}

TEST_F(FilePreferencesTest, MissingFileIsRestoredFromTheBackup) {
    saveProgress();
    std::filesystem::remove(folder / "prefs.json");
    const FilePreferences prefs(folder, log);
    expectProgress(prefs);
    EXPECT_TRUE(
        logHas(log, "warning: preferences file '" + (folder / "prefs.json").string() + "' is missing"));
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));
}

TEST_F(FilePreferencesTest, LeftoversOfAnyKindUnderTemporaryNamesAreIgnored) {
    saveProgress();
    writeText(folder / "prefs.json.tmp", "{\"TotalCo");
    // A folder under the old fixed temporary name blocked every save.
    for (const char* name : {"prefs.json.tmp-1-1", "prefs.json.bak.tmp"}) {
        // The folder inside makes these folders non-empty, so a plain remove or a rename of a file
        // over them fails.
        std::filesystem::create_directories(folder / name / "inside");
    }
    {
        FilePreferences prefs(folder, log);
        expectProgress(prefs);
        prefs.setInt("TotalCoins", 260);
        prefs.commit();
        EXPECT_TRUE(prefs.saveError().empty()) << prefs.saveError();
    }
    EXPECT_EQ(FilePreferences(folder, log).getInt("TotalCoins"), 260);
    EXPECT_EQ(nlohmann::json::parse(readText(folder / "prefs.json.bak"))["TotalCoins"], 260);
    EXPECT_EQ(errorCount(log), 0);
}

TEST_F(FilePreferencesTest, UnwritableFolderIsReportedAndValuesLastTheRun) {
    // A regular file where a folder should be stops even root from writing.
    writeText(temp / "occupied", "not a folder");
    folder = temp / "occupied" / "busgame";
    FilePreferences prefs(folder, log);
    // The failure is reported as the store opens, before a value is set. The three writes that
    // follow change only memory and add no further error.
    EXPECT_TRUE(
        logHas(log, "error: cannot save preferences: cannot create save folder '" + folder.string() + "'"));
    prefs.setInt("TotalCoins", 30);
    prefs.setInt("TotalCoins", 40);
    prefs.setInt("Car_2", 1);
    EXPECT_EQ(prefs.getInt("TotalCoins"), 40);
    EXPECT_EQ(prefs.getInt("Car_2"), 1);
    EXPECT_FALSE(prefs.saveError().empty());
    EXPECT_EQ(errorCount(log), 1) << "one report, not one per write";
}

TEST_F(FilePreferencesTest, NoFolderAtAllIsReportedAndNothingIsWrittenElsewhere) {
    const auto cwd = std::filesystem::current_path();
    // The working folder is moved to an empty one, so that a store which fell back to a relative
    // path would leave its file where the last check looks.
    std::filesystem::current_path(temp.path());
    {
        FilePreferences prefs({}, log);
        prefs.setInt("TotalCoins", 30);
        EXPECT_EQ(prefs.getInt("TotalCoins"), 30);
        EXPECT_FALSE(prefs.saveError().empty());
    }
    // The working folder belongs to the whole process, so it has to be put back for later tests.
    // Only EXPECT checks stand above, which let a failing test carry on to this line.
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(logHas(log, "error: no save folder"));
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(FilePreferencesTest, WritesMadeWhileTheFolderWasGoneAreSavedWhenItReturns) {
    {
        FilePreferences prefs(folder, log);
        prefs.setInt("TotalCoins", 10);
        prefs.commit();
        std::filesystem::rename(folder, temp / "away");
        // A regular file under the folder's name keeps the store from simply making the folder
        // anew.
        writeText(folder, "a file in the way");
        prefs.setInt("TotalCoins", 20);
        prefs.setInt("Car_3", 1);
        prefs.commit();
        EXPECT_TRUE(logHas(log, "error: cannot save preferences"));
        EXPECT_FALSE(prefs.saveProblem().empty());

        std::filesystem::remove(folder);
        std::filesystem::rename(temp / "away", folder);
        // One new write is enough to have everything saved: the commit stores the whole set of
        // values, so the 20 and Car_3 from the failed commit go along with it.
        prefs.setInt("score", 7);
        prefs.commit();
        EXPECT_TRUE(prefs.saveProblem().empty());
    }
    const FilePreferences again(folder, log);
    EXPECT_EQ(again.getInt("TotalCoins"), 20);
    EXPECT_EQ(again.getInt("Car_3"), 1);
    EXPECT_EQ(again.getInt("score"), 7);
}

TEST_F(FilePreferencesTest, UnreadableFileIsLeftUntouched) {
    saveProgress();
    // A folder in the file's place cannot be read as a file, by root either.
    std::filesystem::remove(folder / "prefs.json");
    std::filesystem::create_directory(folder / "prefs.json");
    writeText(folder / "prefs.json" / "inside", "x");
    {
        FilePreferences prefs(folder, log);
        expectProgress(prefs);
        EXPECT_TRUE(logHas(log, "error: cannot read preferences: " + (folder / "prefs.json").string() +
                                    ": not a regular file (a folder)"));
        prefs.setInt("TotalCoins", 1);
        prefs.commit();
        EXPECT_EQ(prefs.getInt("TotalCoins"), 1);
        EXPECT_FALSE(prefs.saveError().empty());
    }
    EXPECT_EQ(readText(folder / "prefs.json" / "inside"), "x");
    // The backup stays at 250 too: while the main file cannot be read, the write of 1 lives in
    // memory only.
    EXPECT_EQ(nlohmann::json::parse(readText(folder / "prefs.json.bak"))["TotalCoins"], 250);
}

TEST_F(FilePreferencesTest, AWronglyTypedValueCostsOnlyItsOwnKey) {
    // UnLockedLevelsCity is 5 in the damaged file and 4 in the backup, and the 5 wins; TotalCoins
    // and Car_1 are unusable there, so 250 and 1 come from the backup. Without a backup those two
    // keys are gone. A file whose only value is unusable is reported as damaged as a whole
    // instead, as the earlier test of damaged files expects.
    const struct {
        const char* what;
        bool backup;
        nlohmann::json expected;
    } cases[] = {
        // The backup, one save older, gives back what the main file lost and nothing else.
        {"with a backup", true, {{"UnLockedLevelsCity", 5}, {"TotalCoins", 250}, {"Car_1", 1}, {"Car_4", 1}}},
        {"without one", false, {{"UnLockedLevelsCity", 5}, {"Car_4", 1}}},
    };
    const std::string damaged =
        R"({"UnLockedLevelsCity": 5, "TotalCoins": "lots", "Car_1": [1], "Car_4": 1})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder each;
        folder = each / "busgame";
        log.clear();
        saveProgress();
        if (!c.backup) std::filesystem::remove(folder / "prefs.json.bak");
        writeText(folder / "prefs.json", damaged);
        {
            const FilePreferences prefs(folder, log);
            for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(prefs.getInt(key), value) << key;
            EXPECT_EQ(prefs.hasKey("TotalCoins"), c.backup);
        }
        const std::string where =
            "error: preferences file '" + (folder / "prefs.json").string() + "': dropped ";
        EXPECT_TRUE(logHas(log, where + "the value of \"TotalCoins\" is not a 32-bit integer: \"lots\""));
        EXPECT_TRUE(logHas(log, where + "the value of \"Car_1\" is not a 32-bit integer: [1]"));
        EXPECT_EQ(readText(folder / "prefs.json.damaged-1"), damaged);
        EXPECT_EQ(nlohmann::json::parse(readText(folder / "prefs.json")), c.expected);
    }
}

TEST_F(FilePreferencesTest, ASecondStoreOnTheSameFolderReadsTheProgressButNeverWrites) {
    saveProgress();
    // The main file stays good, so the second store has no need to touch this backup. If it set
    // the backup aside all the same, the file looked for after the block would show it.
    writeText(folder / "prefs.json.bak", "{damaged");
    {
        FilePreferences first(folder, log);
        EXPECT_FALSE(first.folderHeldElsewhere());
        FilePreferences second(folder, log);
        EXPECT_TRUE(second.folderHeldElsewhere());
        EXPECT_TRUE(logHas(log, "error: another copy of the game is using the data folder '" +
                                    folder.string() + "'; this copy does not save progress"));
        expectProgress(second);
        EXPECT_NE(second.saveProblem().find("another copy of the game"), std::string::npos);
        second.setInt("TotalCoins", 1);
        second.commit();
        EXPECT_EQ(second.getInt("TotalCoins"), 1) << "it plays on in memory";
        first.setInt("score", 9);
        first.commit();
        EXPECT_TRUE(first.saveProblem().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.bak.damaged-1"))
        << "only the holder sets aside";
    const FilePreferences after(folder, log);
    EXPECT_FALSE(after.folderHeldElsewhere()) << "the hold ends with its store";
    // second is destroyed before first and after first has committed, still holding TotalCoins as
    // 1. Finding 250 here shows that it did not save on its way out either.
    expectProgress(after);
    EXPECT_EQ(after.getInt("score"), 9);
}

TEST_F(FilePreferencesTest, ASymlinkedFileIsWrittenThroughItsLink) {
    std::filesystem::create_directories(folder);
    writeText(temp / "synced" / "real.json", "{\"TotalCoins\": 5}");
    std::filesystem::create_symlink(temp / "synced" / "real.json", folder / "prefs.json");
    {
        FilePreferences prefs(folder, log);
        EXPECT_EQ(prefs.getInt("TotalCoins"), 5);
        prefs.setInt("TotalCoins", 6);
    }
    // Saving by renaming a new file over prefs.json itself would replace the link with a regular
    // file; the link has to survive and its target has to hold the new value.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "prefs.json"));
    EXPECT_EQ(nlohmann::json::parse(readText(temp / "synced" / "real.json"))["TotalCoins"], 6);
    EXPECT_EQ(errorCount(log), 0);
}

TEST_F(FilePreferencesTest, AFailingSaveIsReportedAndTriedAgainAtTheNextWrite) {
    int attempts = 0;
    bool failing = true;
    // The hook returns an error text to make a write step fail and an empty one to let it pass. It
    // counts only Create steps, so a try that fails there counts once. It refers to the two locals
    // above, so it must be removed before they go out of scope.
    platform::setWriteFault([&](platform::WriteStep step, const std::filesystem::path&) {
        if (step == platform::WriteStep::Create) ++attempts;
        return failing ? std::string("No space left on device") : std::string();
    });
    {
        FilePreferences prefs(folder, log);
        prefs.setInt("TotalCoins", 10);
        prefs.commit();
        EXPECT_EQ(prefs.saveProblem(), "No space left on device");
        EXPECT_TRUE(logHas(log, "error: cannot save preferences: No space left on device"));
        prefs.commit();
        EXPECT_EQ(attempts, 1) << "a frame without a write does not try again";
        prefs.setInt("Car_2", 1);
        prefs.commit();
        EXPECT_EQ(attempts, 2);
        EXPECT_EQ(errorCount(log), 1) << "one report, not one per try";

        failing = false;
        prefs.setInt("Car_3", 1);
        prefs.commit();
        EXPECT_TRUE(prefs.saveProblem().empty());
        EXPECT_TRUE(logHas(log, "preferences are being saved again"));
    }
    platform::setWriteFault(nullptr);
    const FilePreferences again(folder, log);
    EXPECT_EQ(again.getInt("TotalCoins"), 10);
    EXPECT_EQ(again.getInt("Car_2"), 1);
}

}  // namespace

// A save that failed during the run and succeeds at exit logs that it saves
// again while the services close: the log must still be there (the sanitizer
// build catches a log closed first).
TEST_F(FilePreferencesTest, TheLastSaveAtExitCanStillWriteToTheLog) {
    const auto logFolder = temp / "log";
    {
        engine::Services services;
        services.log = std::make_unique<DevLog>();
        services.log->openFileIn(logFolder);
        // The store keeps using this log for as long as it lives, so it has to be destroyed before
        // the log is.
        services.prefs = std::make_unique<FilePreferences>(folder, *services.log);
        platform::setWriteFault([](platform::WriteStep, const std::filesystem::path&) { return "disk full"; });
        services.prefs->setInt("TotalCoins", 70);
        services.prefs->commit();
        // The commit failed with the 70 unsaved. Removing the hook lets the save at the end of the
        // block succeed, and that is what makes the store report that saving works again.
        platform::setWriteFault({});
        ASSERT_FALSE(services.prefs->saveProblem().empty());
    }
    EXPECT_EQ(nlohmann::json::parse(readText(folder / "prefs.json"))["TotalCoins"], 70);
    EXPECT_NE(readText(logFolder / "dev.log").find("preferences are being saved again"), std::string::npos);
}
