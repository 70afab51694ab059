/*
 * Checks what the log shows and keeps: which lines reach the terminal, that dev.log and the kept
 * lines get them all, and what happens when the file is full or cannot be opened. The folders are
 * temporary, and the file is read back as text after logging. Destroying a log and opening the
 * same folder with a new one stands for a new run of the game.
 */
#include "engine/services/DevLog.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace {
using testing_support::readText;
using testing_support::TempFolder;
using testing_support::writeText;

// The terminal gets every line, only the warnings and errors, or nothing; the
// file and the kept lines get every line whatever the terminal shows.
TEST(DevLogEcho, TheTerminalShowsWhatItIsAskedFor) {
    struct Case {
        engine::DevLog::Echo echo;
        const char* printed;
    };
    const Case cases[] = {
        {engine::DevLog::Echo::All, "cuurent index 3\nwarning: a path mover has no path\nerror: no scene\n"},
        {engine::DevLog::Echo::Problems, "warning: a path mover has no path\nerror: no scene\n"},
        {engine::DevLog::Echo::None, ""},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        engine::DevLog log(c.echo);
        ASSERT_TRUE(log.openFileIn(folder.path()));
        // Capturing starts after the file is opened, so the text compared holds only what the
        // three calls below print. Fetching it also ends the capture, which has to happen before
        // the next round starts another.
        testing::internal::CaptureStderr();
        log.write("cuurent index 3");
        log.warning("a path mover has no path");
        log.error("no scene");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(log.lines().size(), 3u);
        // The log is still open here, so its lines have to be in the file without waiting for it
        // to close.
        const std::string text = readText(folder / "dev.log");
        EXPECT_EQ(text.substr(text.find('\n') + 1),  // after the line that starts each run
                  "cuurent index 3\nwarning: a path mover has no path\nerror: no scene\n");
    }
}

TEST(DevLogFile, OpensInTheDataFolderAndAppendsAcrossRuns) {
    TempFolder temp;
    const auto folder = temp / "deep" / "busgame";
    {
        engine::DevLog log;
        ASSERT_TRUE(log.openFileIn(folder));
        log.write("restart");
    }
    {
        // What a run logged before its file was opened is in the file, in its place.
        engine::DevLog log;
        log.warning("before the file");
        ASSERT_TRUE(log.openFileIn(folder));
        log.error("second run");
    }
    const std::string text = readText(folder / "dev.log");
    const auto first = text.find("--- run started ");
    const auto restart = text.find("\nrestart\n");
    const auto second = text.find("--- run started ", first + 1);
    const auto early = text.find("\nwarning: before the file\n");
    const auto error = text.find("\nerror: second run\n");
    EXPECT_EQ(first, 0u);
    EXPECT_NE(restart, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(error, std::string::npos);
    // early is not compared with npos above; being less than error covers that, since npos is the
    // largest value.
    EXPECT_LT(restart, second);
    EXPECT_LT(second, early);
    EXPECT_LT(early, error);
}

TEST(DevLogFile, AFullLogIsSetAsideAtStart) {
    TempFolder temp;
    // One byte over the limit, so that the file counts as full.
    const std::string full(engine::DevLog::kRotateBytes + 1, 'x');
    writeText(temp / "dev.log", full);
    engine::DevLog log;
    ASSERT_TRUE(log.openFileIn(temp.path()));
    log.write("fresh");
    EXPECT_EQ(readText(temp / "dev.log.old"), full);
    EXPECT_NE(readText(temp / "dev.log").find("\nfresh\n"), std::string::npos);
    EXPECT_LT(readText(temp / "dev.log").size(), 100u);
}

TEST(DevLogFile, FailureToOpenIsLoggedWithTheFolder) {
    TempFolder temp;
    writeText(temp / "occupied", "");
    // A folder cannot be made below a regular file, so the failure does not depend on permissions.
    const auto folder = temp / "occupied" / "busgame";
    engine::DevLog log;
    EXPECT_FALSE(log.openFileIn(folder));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("error: cannot create the log folder '" + folder.string() + "'"));

    engine::DevLog none;
    EXPECT_FALSE(none.openFileIn({}));
    EXPECT_TRUE(none.lines().at(0).starts_with("error: no folder for the log file"));
}

}  // namespace
