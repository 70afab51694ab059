// A level played to its end and killed (SIGKILL, in a child process) before
// each step of every file the run writes: the saves, their backup, the replay
// and the ghost. What the next start finds must be the progress before the
// outcome or the whole outcome, never a part of it, with nothing lost,
// nothing unreadable and no temporary file left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "engine/services/DevLog.h"
#include "engine/services/FilePreferences.h"
#include "game/Ghost.h"
#include "game/Replay.h"
#include "platform/Files.h"
#include "support/TempFolder.h"
#include "tools/Headless.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

struct Outcome {
    const char* name;
    std::vector<std::string> args;
    game::RunMode mode;
    int level;
    // The keys the outcome writes, with the values they hold once it is saved.
    Values written;
    // A key saved as it grows during play (the coins, as each is picked up), or none.
    const char* growing = nullptr;
};

// Progress from earlier play that no outcome touches.
const Values kBefore = {{"TotalCoins", 500}, {"Car_1", 1}, {"UnLockedLevelsCity", 1}, {"unlockstatus", 0}};

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string prefsText(const Values& values) {
    std::string text = "{";
    for (const auto& [key, value] : values)
        text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + std::to_string(value);
    return text + "}\n";
}

// Plays the outcome's level in a child process killed before file step
// `killAt` (counting from 1; 0 kills at none). True when the child was
// killed; false when it played to the end, with the steps it took in `steps`.
bool playKilledAt(const Outcome& o, const fs::path& home, int killAt, int* stepsTaken = nullptr) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        const int quiet = ::open((home / "child.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (quiet >= 0) ::dup2(quiet, 2);
        int steps = 0;
        platform::setWriteFault([&](platform::WriteStep, const fs::path&) -> std::string {
            if (++steps == killAt) ::kill(::getpid(), SIGKILL);
            return {};
        });
        std::vector<std::string> args = o.args;
        args.insert(args.end(), {"--assets", content_testing::assetDir()});
        std::ostringstream out;
        const int status = tools::runHeadless(args, out, std::cerr);
        std::ofstream(home / "steps") << steps;
        std::_Exit(status == 0 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(o.name) + ": the level did not play to its end (status " +
                                 std::to_string(status) + ")");
    if (stepsTaken) std::ifstream(home / "steps") >> *stepsTaken;
    return false;
}

// Where to kill a run of `steps` file steps: at every one of a short run; in a
// long one (a save for every coin picked up) at every one of the last, where
// the outcome is written, and at every fifth before them.
std::vector<int> killPoints(int steps) {
    constexpr int kEveryOneOfTheLast = 40;
    std::vector<int> at;
    for (int k = 1; k <= steps + 1; ++k)
        if (k > steps - kEveryOneOfTheLast || k % 5 == 1) at.push_back(k);
    return at;
}

void prepare(const fs::path& data) {
    writeFile(data / "prefs.json", prefsText(kBefore));
    writeFile(data / "prefs.json.bak", prefsText(kBefore));
}

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << o.name;
}

class KilledWhileSaving : public testing::TestWithParam<Outcome> {};

TEST_P(KilledWhileSaving, TheNextStartFindsTheProgressBeforeOrTheWholeOutcome) {
    const Outcome& o = GetParam();
    Values after = kBefore;
    for (const auto& [key, value] : o.written) after[key] = value;
    const std::uint64_t version = game::contentVersionOf(content_testing::assetDir());

    int steps = 0;
    {
        testing_support::TempFolder home("killed-while-saving");
        prepare(home.path() / "busgame");
        ASSERT_FALSE(playKilledAt(o, home.path(), 0, &steps));
        ASSERT_GT(steps, 0) << "the run wrote no file";
    }
    int before = 0, partway = 0, whole = 0;
    for (const int killAt : killPoints(steps)) {
        testing_support::TempFolder home("killed-while-saving");
        const fs::path data = home.path() / "busgame";
        prepare(data);
        const bool killed = playKilledAt(o, home.path(), killAt);
        SCOPED_TRACE(std::string(o.name) + (killed ? ", killed before file step " : ", not killed, ") +
                     std::to_string(killAt) + " of " + std::to_string(steps));
        EXPECT_EQ(killed, killAt <= steps);

        // The next start: the saves as it reads them.
        engine::DevLog log;
        const Values found = engine::FilePreferences(data, log).all();
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("error: "), std::string::npos) << line;
            EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
        }
        if (found == after) {
            ++whole;
        } else {
            // Before the outcome: the progress as it was, but for what play saves as it goes.
            Values played = found;
            if (o.growing && found.count(o.growing) && found.at(o.growing) != kBefore.at(o.growing)) {
                ++partway;
                EXPECT_GE(found.at(o.growing), kBefore.at(o.growing)) << "the coins went back";
                EXPECT_LE(found.at(o.growing), after.at(o.growing));
                played[o.growing] = kBefore.at(o.growing);
            }
            if (played == kBefore)
                ++before;
            else
                ADD_FAILURE() << "a part of the outcome was saved:\n" << prefsText(found);
        }

        std::string why;
        if (const fs::path file = game::replayFile(data, o.mode, o.level); fs::exists(file)) {
            game::Replay replay;
            EXPECT_TRUE(game::loadReplay(file, version, replay, why)) << why;
        }
        if (const fs::path file = game::ghostFile(data, o.level); fs::exists(file)) {
            game::GhostTrack ghost;
            EXPECT_TRUE(game::loadGhost(file, ghost, why)) << why;
        }
        for (const fs::path& folder : {data, data / "replays"}) {
            if (!fs::is_directory(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                    << entry.path() << " was left behind";
        }
        if (!killed) {
            EXPECT_EQ(found, after) << "the level played to its end without its outcome saved";
        }
    }
    // Both ends were met: a kill before the first step and the run that finished.
    EXPECT_GT(before, 0);
    EXPECT_GT(whole, 0);
    // What play saves as it goes is not held for the outcome.
    if (o.growing) {
        EXPECT_GT(partway, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, KilledWhileSaving,
    testing::Values(Outcome{"bus level 1",
                            {"--autoplay", "--level", "1", "--keep-runs"},
                            game::RunMode::Bus,
                            1,
                            {{"UnLockedLevelsCity", 2}, {"rating.bus.1", 2}}},
                    Outcome{"free-drive level 1",
                            {"--autoplay", "--free-level", "1", "--keep-runs"},
                            game::RunMode::FreeDrive,
                            1,
                            {{"unlockstatus", 1}, {"TotalCoins", 740}, {"rating.free.1", 3}, {"L2", 1}},
                            "TotalCoins"}),
    [](const testing::TestParamInfo<Outcome>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
