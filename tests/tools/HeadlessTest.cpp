/*
 * Runs the headless tool inside the test process and checks what a caller would see: exit status,
 * stdout and stderr. A test hands over an argument list, after writing any script or replay it
 * needs into one scratch folder shared by the whole process. Three statuses are told apart: 0 for
 * success, 1 for a scenario that ran and had failing steps, 2 for a command line, file or start-up
 * problem. State dumps are read back from stdout as JSON and compared with the fixture's scenes,
 * so changes to the fixture can need changes here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "flow/Timer.h"
#include "support/HeadlessRun.h"
#include "support/TempFolder.h"
#include "tools/Headless.h"

namespace {

namespace fs = std::filesystem;

// The asset folder handed to --assets. The macro has to be defined when this is compiled, as
// something a string can be built from.
const std::string kFixture = BUSGAME_SCENARIO_FIXTURE;

using Outcome = testing_support::HeadlessOutcome;
using testing_support::contains;
using testing_support::headless;

// The tests' own temporary folder, made once a process and removed as it ends.
const testing_support::TempFolder& scratch() {
    // Built on the first call rather than before main, so a folder that cannot be made throws
    // inside the test that asked for it.
    static const testing_support::TempFolder folder("headless-test");
    return folder;
}

// A scenario file in the tests' own temporary folder.
std::string scenarioFile(const std::string& name, const std::string& text) {
    // The folder is shared by the tests, so a name used twice overwrites the earlier file; files
    // needed at the same time must have different names.
    const fs::path file = scratch() / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream(file) << text;
    return file.string();
}

TEST(Headless, RejectsBadCommandLinesWithUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An empty value counts as a missing one, while "-3" is taken as the value of --frames and
    // refused as a number, not reported as an unknown option.
    const Case cases[] = {
        {{"--headless", "--fly"}, "unknown option \"--fly\""},
        {{"--headless", "--scenario"}, "--scenario needs a value"},
        {{"--headless", "--assets", ""}, "--assets needs a value"},
        {{"--headless", "--frames", "ten"}, "--frames needs a whole number of frames, found \"ten\""},
        {{"--headless", "--frames", "-3"}, "--frames needs a whole number of frames, found \"-3\""},
        {{"--headless", "--replay"}, "--replay needs a value"},
        {{"--headless", "--record", "x.replay", "--level", "1"}, "--record needs --autoplay"},
        {{"--headless", "--keep-runs", "--free-level", "1"}, "--keep-runs needs --autoplay"},
        {{"--headless", "--replay", "x.replay", "--autoplay", "--level", "1"},
         "--replay plays the run as it was"},
        {{"--headless", "--replay", "x.replay", "--frames", "3"}, "--replay plays the run as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = headless(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(contains(r.err, "usage: busgame --headless")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Headless, HelpListsEveryOption) {
    const Outcome r = headless({"--headless", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--scenario", "--dump", "--assets", "--scene", "--frames", "--record",
                               "--keep-runs", "--replay", "--help"})
        EXPECT_TRUE(contains(r.out, option)) << option;
}

TEST(Headless, AReplayThatCannotPlayIsAnErrorNamingTheFile) {
    // The text opens like a replay but ends too early, so it is reported as truncated; the JSON
    // file below is refused as no replay at all.
    const std::string junk = scenarioFile("junk.replay", "BUSREPLAY12");
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {junk, ": truncated"},
        {scenarioFile("prefs.replay", "{\"TotalCoins\": 3}"), ": not a replay file"},
        {junk + ".missing", ": no such replay file"},
    };
    for (const auto& c : cases) {
        const Outcome r = headless({"--headless", "--replay", c.file});
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_TRUE(contains(r.err, c.file + c.reason)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Headless, ExitStatusFollowsTheScenario) {
    struct Case {
        const char* name;
        const char* script;
        int status;
        std::vector<std::string> printed;  // each appears in stdout
    };
    const Case cases[] = {
        {"pass.scn",
         "expect scene Menu\npress Canvas/PlayButton\nexpect text Canvas/Title Pressed\n",
         0,
         {"3 passed, 0 failed"}},
        {"fail.scn",
         "expect scene Menu\n\nexpect scene Second\npress Canvas/LockedButton\n",
         1,
         {"fail.scn:3: the loaded scene is \"Menu\" (build index 0), expected \"Second\"",
          "fail.scn:4: cannot press Canvas/LockedButton: its Button is not interactable",
          "1 passed, 2 failed"}},
        {"empty.scn", "# nothing to check yet\n", 0, {"0 passed, 0 failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = scenarioFile(c.name, c.script);
        const Outcome r = headless({"--headless", "--assets", kFixture, "--scenario", file});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        for (const std::string& p : c.printed) EXPECT_TRUE(contains(r.out, p)) << p << "\n" << r.out;
    }
}

TEST(Headless, AMalformedScriptRunsNothingAndNamesEveryBadLine) {
    const std::string file = scenarioFile("bad.scn", "press Canvas/PlayButton\njump\nframes x\n");
    const Outcome r = headless({"--headless", "--assets", kFixture, "--scenario", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, file + ":2: unknown command \"jump\"")) << r.err;
    EXPECT_TRUE(contains(r.err, file + ":3: frames needs a whole number of frames, found \"x\"")) << r.err;
    EXPECT_TRUE(contains(r.err, "2 malformed lines, nothing was run")) << r.err;
    EXPECT_FALSE(contains(r.out, "passed")) << r.out;
}

TEST(Headless, StartUpProblemsAreErrorsNotFailures) {
    // Neither of these two paths is ever created; only the folder above them exists.
    const std::string missingScript = (scratch() / "no-such.scn").string();
    const std::string noAssets = (scratch() / "no-assets-here").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--headless", "--assets", kFixture, "--scenario", missingScript}, "cannot read the scenario file"},
        {{"--headless", "--assets", noAssets}, "the build list cannot be used"},
        {{"--headless", "--assets", kFixture, "--scene", "Nowhere"},
         "cannot open the start scene \"Nowhere\""},
        {{"--headless", "--assets", kFixture, "--scene", "9"}, "cannot open the start scene \"9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = headless(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
}

TEST(Headless, DumpShowsTheTreeSettingsAndStaticsAfterTheFrames) {
    // A leftover from an earlier run in this process: a new launch starts from the launch values.
    game::Timer::GameOverChecker = 2;
    const Outcome r =
        headless({"--headless", "--assets", kFixture, "--scene", "Second", "--frames", "30", "--dump"});
    // Stops here on failure, since parsing output that is not JSON would throw and hide the error
    // text.
    ASSERT_EQ(r.status, 0) << r.err;
    // The parser accepts nothing after the JSON value, so without a scenario the dump has to be
    // all that stdout holds.
    const nlohmann::json d = nlohmann::json::parse(r.out);
    EXPECT_EQ(d["scene"]["name"], "Second");
    EXPECT_EQ(d["scene"]["buildIndex"], 1);
    EXPECT_EQ(d["frame"], 30);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_EQ(d["statics"]["Timer.GameOverChecker"], 0);
    EXPECT_EQ(d["statics"]["Timer.stop"], false);
    // Compared exactly as doubles: the dump has to print 0.9, since a float widened to double
    // would read 0.89999998 and differ.
    EXPECT_EQ(d["materials"]["Paint"], nlohmann::json::parse("[0.9, 0.2, 0.1, 1.0]"));

    // Objects are picked by their position in the dump, so the name is checked first to show that
    // the index still meets the intended one.
    const nlohmann::json& label = d["objects"][0];
    EXPECT_EQ(label["name"], "Label");
    EXPECT_EQ(label["activeInHierarchy"], true);
    EXPECT_EQ(label["components"][0]["type"], "Text");
    EXPECT_EQ(label["components"][0]["fields"]["text"], "Second scene");

    // Half a second at 5 units a second along +z.
    const nlohmann::json& walker = d["objects"][2];
    EXPECT_EQ(walker["name"], "Walker");
    // 30 frames of 1/60 s make 0.5 s, and 0.5 * 5 = 2.5; the tolerance leaves room for rounding
    // summed over the frames.
    EXPECT_NEAR(walker["worldPosition"][2].get<double>(), 2.5, 1e-3);
    EXPECT_EQ(walker["components"][0]["fields"]["path"], "Route");
}

TEST(Headless, DumpAfterAScenarioShowsWhatTheScenarioDid) {
    const std::string file =
        scenarioFile("dump.scn", "press Canvas/PlayButton\nset static Timer.stop true\n");
    const Outcome r = headless({"--headless", "--assets", kFixture, "--scenario", file, "--dump"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string summary = "2 passed, 0 failed\n";
    // Has to stop the test: without a match, find returns npos, and adding the summary's 19
    // characters would wrap round to offset 18.
    ASSERT_TRUE(contains(r.out, summary)) << r.out;
    // The dump follows the scenario's report on stdout, so parsing starts right after the summary
    // line.
    const nlohmann::json d = nlohmann::json::parse(r.out.substr(r.out.find(summary) + summary.size()));
    EXPECT_EQ(d["statics"]["Timer.stop"], true);
    const nlohmann::json& canvas = d["objects"][0];
    EXPECT_EQ(canvas["children"][0]["name"], "Title");
    EXPECT_EQ(canvas["children"][0]["components"][0]["fields"]["text"], "Pressed");
    EXPECT_EQ(canvas["children"][4]["name"], "Hidden Panel");
    EXPECT_EQ(canvas["children"][4]["activeSelf"], false);
    // A child of the inactive panel counts as inactive in the hierarchy, whatever its own setting.
    EXPECT_EQ(canvas["children"][4]["children"][0]["activeInHierarchy"], false);
    const nlohmann::json& cube = d["objects"][3];
    // 1, 2 and 3 are exact in floating point, so the position can be compared for equality; the
    // angle below gets a tolerance.
    EXPECT_EQ(cube["position"], nlohmann::json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_NEAR(cube["rotation"][1].get<double>(), 90.0, 1e-3);
}

}  // namespace
