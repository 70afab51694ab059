#include "engine/services/FilePreferences.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/services/DevLog.h"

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

int errorCount(const DevLog& log) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.starts_with("error: ");
    return n;
}

class FilePreferencesTest : public ::testing::Test {
  protected:
    TempFolder temp;
    std::filesystem::path folder = temp / "busgame";
    DevLog log;

    // A store with a little progress in it, then gone: the next instance is a new launch.
    void saveProgress() {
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
    EXPECT_TRUE(again.hasKey("zero"));
    EXPECT_EQ(again.getInt("zero"), 0);
    // Keys are case-sensitive: these differ from the stored ones only in case.
    EXPECT_FALSE(again.hasKey("UnlockedLevelsCity"));
    EXPECT_FALSE(again.hasKey("unlockedVehicle_1"));
    EXPECT_EQ(errorCount(log), 0);
    EXPECT_TRUE(again.saveError().empty());
}

TEST_F(FilePreferencesTest, EveryWriteReachesBothCopiesAtOnce) {
    FilePreferences prefs(folder, log);
    prefs.setInt("TotalCoins", 10);
    prefs.setInt("TotalCoins", 20);
    for (const auto& file : {prefs.file(), prefs.backup()}) {
        const auto doc = nlohmann::json::parse(readText(file));
        EXPECT_EQ(doc, nlohmann::json({{"TotalCoins", 20}})) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.bak.tmp"));
}

TEST_F(FilePreferencesTest, DamagedFileIsKeptAsideAndTheBackupLoaded) {
    const struct {
        const char* what;
        const char* content;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder each;
        folder = each / "busgame";
        log.clear();
        saveProgress();
        writeText(folder / "prefs.json", c.content);

        const FilePreferences prefs(folder, log);
        expectProgress(prefs);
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
    FilePreferences prefs(folder, log);
    EXPECT_FALSE(prefs.hasKey("TotalCoins"));
    EXPECT_EQ(readText(folder / "prefs.json.damaged-1"), "{bad");
    EXPECT_EQ(readText(folder / "prefs.json.bak.damaged-1"), "{worse");
    EXPECT_TRUE(logHas(log, "'" + (folder / "prefs.json.bak").string() + "' is damaged"));
    EXPECT_TRUE(logHas(log, "error: no usable preferences backup"));
    prefs.setInt("TotalCoins", 5);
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

TEST_F(FilePreferencesTest, LeftoverTemporaryFileFromACrashIsIgnored) {
    saveProgress();
    writeText(folder / "prefs.json.tmp", "{\"TotalCo");
    FilePreferences prefs(folder, log);
    expectProgress(prefs);
    prefs.setInt("TotalCoins", 260);
    EXPECT_EQ(FilePreferences(folder, log).getInt("TotalCoins"), 260);
    EXPECT_EQ(errorCount(log), 0);
}

TEST_F(FilePreferencesTest, UnwritableFolderIsReportedAndValuesLastTheRun) {
    // A regular file where a folder should be stops even root from writing.
    writeText(temp / "occupied", "not a folder");
    folder = temp / "occupied" / "busgame";
    FilePreferences prefs(folder, log);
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
    std::filesystem::current_path(temp.path());
    {
        FilePreferences prefs({}, log);
        prefs.setInt("TotalCoins", 30);
        EXPECT_EQ(prefs.getInt("TotalCoins"), 30);
        EXPECT_FALSE(prefs.saveError().empty());
    }
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(logHas(log, "error: no save folder"));
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(FilePreferencesTest, WritesMadeWhileTheFolderWasGoneAreSavedWhenItReturns) {
    FilePreferences prefs(folder, log);
    prefs.setInt("TotalCoins", 10);
    std::filesystem::rename(folder, temp / "away");
    writeText(folder, "a file in the way");
    prefs.setInt("TotalCoins", 20);
    prefs.setInt("Car_3", 1);
    EXPECT_TRUE(logHas(log, "error: cannot save preferences"));
    EXPECT_FALSE(prefs.saveError().empty());

    std::filesystem::remove(folder);
    std::filesystem::rename(temp / "away", folder);
    prefs.setInt("score", 7);
    EXPECT_TRUE(prefs.saveError().empty());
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
    FilePreferences prefs(folder, log);
    expectProgress(prefs);
    EXPECT_TRUE(logHas(log, "error: cannot read preferences"));
    prefs.setInt("TotalCoins", 1);
    EXPECT_EQ(prefs.getInt("TotalCoins"), 1);
    EXPECT_FALSE(prefs.saveError().empty());
    EXPECT_EQ(readText(folder / "prefs.json" / "inside"), "x");
    EXPECT_EQ(nlohmann::json::parse(readText(folder / "prefs.json.bak"))["TotalCoins"], 250);
}

}  // namespace
