// A save that crashes between creating its temporary file and renaming it
// over the old one leaves the temporary behind. The copy of the game that
// holds the data folder removes, at start, the temporaries of writers that are
// gone, in the data folder and in its replays/ folder, and nothing else.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/services/DevLog.h"
#include "engine/services/FilePreferences.h"
#include "support/TempFolder.h"

namespace {

using testing_support::readText;
using testing_support::writeText;

// The id of a process that has ended and been collected: no process has it now.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(StaleTemporaries, TheCopyThatHoldsTheFolderRemovesThoseOfEndedWritersAndNothingElse) {
    testing_support::TempFolder temp;
    const std::filesystem::path folder = temp / "busgame";
    const std::string ended = std::to_string(endedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string stale[] = {
        "prefs.json.tmp-" + ended + "-1",
        "settings.json.tmp-" + ended + "-12",
        "replays/bus-1.replay.tmp-" + ended + "-3",
        "replays/free-2.ghost.tmp-" + ended + "-4",
    };
    const std::string kept[] = {
        "prefs.json.tmp-" + self + "-2",  // a write of a running copy
        "replays/bus-2.replay.tmp-" + self + "-5",
        "notes.txt",
        "prefs.json.damaged-1",
        "prefs.json.tmp-" + ended,  // not a name the game makes
        "prefs.json.tmp-" + ended + "-1.old",
        "prefs.json.tmp-" + ended + "-x",
        "prefs.json.tmp--" + ended + "-1",
        "prefs.json.tmp-0-1",
        "prefs.json.tmp-99999999999999999999999-1",
        "mods/bus-1.replay.tmp-" + ended + "-3",  // a folder the game does not write in
        "replays/sub/bus-1.replay.tmp-" + ended + "-3",
    };
    engine::DevLog log;
    std::optional<engine::FilePreferences> holder(std::in_place, folder, log);
    for (const std::string& name : stale) writeText(folder / name, "half a save");
    for (const std::string& name : kept) writeText(folder / name, "mine");
    // A leftover of another kind under a temporary's name is not a file the game wrote.
    std::filesystem::create_directories(folder / ("replays/bus-3.replay.tmp-" + ended + "-6"));

    {
        // A second copy reads the saves but leaves the folder as it finds it.
        const engine::FilePreferences second(folder, log);
        ASSERT_TRUE(second.folderHeldElsewhere());
        for (const std::string& name : stale) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    holder.reset();

    log.clear();
    const engine::FilePreferences next(folder, log);
    ASSERT_FALSE(next.folderHeldElsewhere());
    for (const std::string& name : stale) {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
        bool reported = false;
        for (const std::string& line : log.lines())
            reported = reported || line.find((folder / name).string()) != std::string::npos;
        EXPECT_TRUE(reported) << name << " is removed without a word";
    }
    for (const std::string& name : kept) EXPECT_EQ(readText(folder / name), "mine") << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder / ("replays/bus-3.replay.tmp-" + ended + "-6")));
}

}  // namespace
