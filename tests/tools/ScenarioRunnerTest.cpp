/*
 * Runs scripts against a small world held in memory and checks what they change, what is counted
 * and what is printed. Fixture sets up two scenes and loads the first; its run() parses a text,
 * plays it with a ScenarioRunner and returns the result with the printed output, while the world
 * stays alive for the test to look into. ScenarioRunnerProbe is the target of the script's calls
 * and is reached by its registered class name. Its static fields are shared by the whole process,
 * so the tests count on a new fixture and run starting from the launch values again.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/Describe.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Widgets.h"
#include "game/App.h"
#include "support/TestWorld.h"
#include "tools/ScenarioRunner.h"

namespace {

// A behaviour with one operation of each kind the runner has to reach.
class ScenarioRunnerProbe : public engine::Behaviour {
  public:
    // The tests read these two without having to find the probe in the scene. describe() repeats
    // the starting values 0 and 0.5, so a change here has to be made there as well.
    static inline int hits = 0;
    static inline float ratio = 0.5f;
    engine::Ref<engine::SceneObject> lamp;
    // Neither described as a field nor named in the scene text, so nothing fills it in and it
    // stays empty for Fail().
    engine::Ref<engine::SceneObject> missing;

    // Adds instead of assigning, so an operation that ran twice for one call would show: Hit 3
    // would leave 6.
    void Hit(int n) { hits += n; }
    void Scale(float f) { ratio = f; }
    void Say(std::string line) { log(line); }
    // Works through the empty reference. The call is expected to end in a reported failure, with
    // the script going on after it.
    void Fail() { missing->setActive(true); }
    void Go(std::string scene) {
        // This only asks for the scene. The load waits for the end of the frame, so the next line
        // still runs and logs in the old scene.
        loadScene(scene);
        log("after the load request");
    }
    // A coroutine: the lamp goes off as soon as the sequence is started, and the rest runs once a
    // second of frames has passed.
    engine::Sequence Blink() {
        lamp->setActive(false);
        co_await engine::wait(1.0);
        lamp->setActive(true);
    }
    void update() override {
        // Writes a line in each frame that sees the key go down, so the number of lines shows how
        // many frames saw it.
        if (keyDown(engine::Key::Escape)) log("escape down");
    }

    // The names given here are the ones that scene text and scripts use. The field entry lets the
    // scene's "lamp" be tied to the object with that id, and Blink is entered as a sequence, not
    // as an operation, although a script calls both in the same way.
    static void describe(engine::ClassBuilder<ScenarioRunnerProbe>& c) {
        c.field("lamp", &ScenarioRunnerProbe::lamp);
        c.op("Hit", &ScenarioRunnerProbe::Hit);
        c.op("Scale", &ScenarioRunnerProbe::Scale);
        c.op("Say", &ScenarioRunnerProbe::Say);
        c.op("Fail", &ScenarioRunnerProbe::Fail);
        c.op("Go", &ScenarioRunnerProbe::Go);
        c.sequence("Blink", &ScenarioRunnerProbe::Blink);
        c.staticField("hits", &ScenarioRunnerProbe::hits, 0);
        c.staticField("ratio", &ScenarioRunnerProbe::ratio, 0.5f);
    }
};
REGISTER_CLASS(ScenarioRunnerProbe)

const char* const kMenu = R"({"objects": [
  {"name": "Canvas", "children": [
    {"id": "title", "name": "Title", "components": [{"type": "Text", "text": "Menu"}]},
    {"name": "Play", "components": [{"type": "Button",
      "onClick": [{"target": "title", "class": "Text", "op": "setText", "arg": "Go"}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false,
      "onClick": [{"target": "title", "class": "Text", "op": "setText", "arg": "Locked"}]}]},
    {"name": "Off", "components": [{"type": "Button", "enabled": false,
      "onClick": [{"target": "title", "class": "Text", "op": "setText", "arg": "Off"}]}]},
    {"name": "Panel", "active": false, "children": [
      {"name": "Inner", "components": [{"type": "Button",
        "onClick": [{"target": "title", "class": "Text", "op": "setText", "arg": "Inner"}]}]}]},
    {"name": "Plain"}
  ]},
  {"name": "Probe", "components": [{"type": "ScenarioRunnerProbe", "lamp": "lamp"}]},
  {"id": "lamp", "name": "Lamp"}
]})";

// A load error is recorded with the loader's own message, and the function then returns normally,
// so the test that asked for the scene goes on.
void buildFrom(const char* json, engine::Scene& s) {
    std::string error;
    EXPECT_TRUE(engine::SceneLoader::loadString(json, "fixture.json", s, error)) << error;
}

// A world with the menu above at build index 0 and a one-object scene "Other" at 1, the menu loaded.
struct Fixture {
    testing_support::TestWorld tw;
    Fixture() {
        tw.addBuildScene(0, "Menu", [](engine::Scene& s) { buildFrom(kMenu, s); });
        tw.addBuildScene(1, "Other", [](engine::Scene& s) { s.createObject("Only"); });
        // Loads at once, without waiting for a frame to end, so the menu is in place before a
        // script's first command. The scenes have to be added before this.
        EXPECT_TRUE(tw.world().loadIndexNow(0));
    }

    struct Outcome {
        tools::ScenarioResult result;
        std::string printed;
    };
    Outcome run(const std::string& text) {
        const tools::Script script = tools::parseScenario(text, "t.scn");
        // Reports a mistake in a test's own script with the parser's message, so it is not taken
        // for a failure of the runner.
        EXPECT_TRUE(script.ok()) << (script.ok() ? "" : script.errors[0].message);
        std::ostringstream out;
        // The app and the runner last for this call only. The world belongs to the fixture, which
        // is why log, preferences and scene can still be read after the script has ended.
        game::App app(tw.world());
        tools::ScenarioRunner runner(app, out);
        Outcome o{runner.run(script), ""};
        // Copied only after run() has returned, because the failures and the summary are written
        // while it works.
        o.printed = out.str();
        return o;
    }
    // Usable only while the menu scene is loaded, since it takes Canvas/Title and its Text for
    // granted.
    std::string title() {
        return tw.world().scene().find("Canvas/Title")->getComponent<engine::Text>()->text;
    }
};

TEST(ScenarioRunner, PressesOnlyButtonsAPlayerCouldPress) {
    struct Case {
        const char* line;
        const char* failure;  // empty: the press works
        const char* titleAfter;
    };
    // The click of each button writes that button's own word into the title, so a title still
    // reading "Menu" proves that a refused press did not reach the click. Inner is not switched
    // off itself but sits under the inactive Panel, and that alone makes it impossible to press.
    const Case cases[] = {
        {"press Canvas/Play", "", "Go"},
        {"press Canvas/Locked", "t.scn:1: cannot press Canvas/Locked: its Button is not interactable",
         "Menu"},
        {"press Canvas/Off", "t.scn:1: cannot press Canvas/Off: its Button is disabled", "Menu"},
        {"press Canvas/Panel/Inner", "t.scn:1: cannot press Canvas/Panel/Inner: it is inactive", "Menu"},
        {"press Canvas/Plain", "t.scn:1: Canvas/Plain has no Button", "Menu"},
        {"press Canvas/Nothing", "t.scn:1: no object Canvas/Nothing in the scene \"Menu\"", "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        const auto o = f.run(c.line);
        if (*c.failure) {
            // Ends the test if the count is wrong, because failures[0] is read next.
            ASSERT_EQ(o.result.failures.size(), 1u);
            EXPECT_EQ(o.result.failures[0], c.failure);
            EXPECT_EQ(o.result.passed, 0);
        } else {
            EXPECT_TRUE(o.result.failures.empty());
            EXPECT_EQ(o.result.passed, 1);
        }
        EXPECT_EQ(f.title(), c.titleAfter);
    }
}

TEST(ScenarioRunner, CallsOperationsWithTheirArgumentTypes) {
    struct Case {
        const char* line;
        const char* failure;  // empty: the call works
        int hitsAfter;
        float ratioAfter;
    };
    // A whole number is accepted for a float parameter, so Scale 2 gives 2.0, but Hit 1.5 is not
    // cut down to an int. A quoted "3" is a text and is refused for an int, although the message
    // shows it just as it shows a bare word. An argument too many is refused like a missing one.
    const Case cases[] = {
        {"call Probe ScenarioRunnerProbe.Hit 3", "", 3, 0.5f},
        {"call Probe ScenarioRunnerProbe.Hit -2", "", -2, 0.5f},
        {"call Probe ScenarioRunnerProbe.Scale 2", "", 0, 2.0f},
        {"call Probe ScenarioRunnerProbe.Scale 0.25", "", 0, 0.25f},
        {"call Probe ScenarioRunnerProbe.Hit three",
         "t.scn:1: ScenarioRunnerProbe.Hit takes int, the script passes \"three\"", 0, 0.5f},
        {"call Probe ScenarioRunnerProbe.Hit \"3\"",
         "t.scn:1: ScenarioRunnerProbe.Hit takes int, the script passes \"3\"", 0, 0.5f},
        {"call Probe ScenarioRunnerProbe.Hit 1.5",
         "t.scn:1: ScenarioRunnerProbe.Hit takes int, the script passes \"1.5\"", 0, 0.5f},
        {"call Probe ScenarioRunnerProbe.Hit",
         "t.scn:1: ScenarioRunnerProbe.Hit takes int, the script passes nothing", 0, 0.5f},
        {"call Probe ScenarioRunnerProbe.Fail 1",
         "t.scn:1: ScenarioRunnerProbe.Fail takes no argument, the script passes \"1\"", 0, 0.5f},
        {"call Probe ScenarioRunnerProbe.Jump",
         "t.scn:1: ScenarioRunnerProbe has no operation or sequence Jump", 0, 0.5f},
        {"call Lamp ScenarioRunnerProbe.Hit 1", "t.scn:1: Lamp has no ScenarioRunnerProbe", 0, 0.5f},
        {"call Ghost ScenarioRunnerProbe.Hit 1", "t.scn:1: no object Ghost in the scene \"Menu\"", 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        const auto o = f.run(c.line);
        if (*c.failure) {
            ASSERT_EQ(o.result.failures.size(), 1u);
            EXPECT_EQ(o.result.failures[0], c.failure);
        } else {
            EXPECT_TRUE(o.result.failures.empty()) << o.printed;
        }
        // Checked for the refused calls too: they must leave 0 and 0.5, which shows that the
        // operation was not run with some substitute value.
        EXPECT_EQ(ScenarioRunnerProbe::hits, c.hitsAfter);
        EXPECT_FLOAT_EQ(ScenarioRunnerProbe::ratio, c.ratioAfter);
    }
}

TEST(ScenarioRunner, AFailingOperationFailsTheCheckAndIsLoggedAsTheGameLogsIt) {
    Fixture f;
    const auto o =
        f.run("call Probe ScenarioRunnerProbe.Fail\ncall Probe ScenarioRunnerProbe.Say \"still here\"\n");
    ASSERT_EQ(o.result.failures.size(), 1u);
    // rfind() with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves the error text after it open.
    EXPECT_EQ(o.result.failures[0].rfind("t.scn:1: ScenarioRunnerProbe.Fail on Probe failed: ", 0), 0u)
        << o.result.failures[0];
    EXPECT_EQ(o.result.passed, 1);
    bool logged = false;
    // The game's log words the same failure differently from the runner, with "error: " in front
    // and the object's name in single quotes.
    for (const std::string& l : f.tw.log().lines())
        logged = logged || l.rfind("error: ScenarioRunnerProbe.Fail on 'Probe' failed: ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(f.tw.log().contains("still here"));
}

TEST(ScenarioRunner, StartsSequencesByNameWithTheirFirstStepAtOnce) {
    Fixture f;
    // The lamp is already off before any frame has run. 59 frames of 1/60 s make about 0.983 s,
    // short of the one second wait, and the 60th completes it.
    const auto o = f.run(
        "call Probe ScenarioRunnerProbe.Blink\n"
        "expect inactive Lamp\n"
        "frames 59\n"
        "expect inactive Lamp\n"
        "frames 1\n"
        "expect active Lamp\n");
    EXPECT_TRUE(o.result.failures.empty()) << o.printed;
    // The call and the three expects count; the frames lines do not.
    EXPECT_EQ(o.result.passed, 4);
}

TEST(ScenarioRunner, WaitsRunWholeFramesOfTheFrameSetting) {
    struct Case {
        const char* script;
        std::int64_t frames;
    };
    // A wait is rounded up to whole frames: 0.25 s in steps of 0.1 s is 2.5 frames and runs 3, and
    // 0.001 s still runs 1. A quotient that comes out whole must not gain a frame through
    // rounding, so 1.5 s gives 90 and not 91. A frame setting holds for the lines after it, so the
    // last row runs 2 frames and then 0.2 / 0.1 = 2 more.
    const Case cases[] = {
        {"wait 1.5", 90},  // 1.5 s at 1/60 s ends exactly on a frame
        {"wait 0", 0},
        {"wait 0.001", 1},
        {"frames 7", 7},
        {"frame 0.05\nwait 1", 20},
        {"frame 0.1\nwait 0.25", 3},
        {"frame 0.1\nframes 2\nwait 0.2", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Fixture f;
        const auto o = f.run(c.script);
        // Commands that only let time pass are not checks and add to neither count.
        EXPECT_EQ(o.result.passed + o.result.failed, 0);
        EXPECT_EQ(f.tw.world().frameCount(), c.frames);
    }
}

TEST(ScenarioRunner, AKeyGoesDownInTheNextFrameOnly) {
    Fixture f;
    // The key command runs no frame of its own, so the probe has not seen the key until "frames
    // 1". The three frames after that must not see it go down again.
    const auto o = f.run(
        "key Escape\n"
        "expect no log \"escape down\"\n"
        "frames 1\n"
        "expect log \"escape down\"\n"
        "frames 3\n");
    EXPECT_TRUE(o.result.failures.empty()) << o.printed;
    EXPECT_EQ(f.tw.log().count("escape down"), 1);
}

TEST(ScenarioRunner, ASceneLoadAskedForByTheGameWaitsForTheEndOfTheFrame) {
    Fixture f;
    // The scene asked for by the probe appears only after a frame has run, while the script's own
    // load takes effect before the next line. A scene can be expected by name or by build index.
    const auto o = f.run(
        "call Probe ScenarioRunnerProbe.Go Other\n"
        "expect scene Menu\n"
        "expect log \"after the load request\"\n"
        "frames 1\n"
        "expect scene Other\n"
        "expect scene 1\n"
        "load Menu\n"
        "expect scene 0\n");
    EXPECT_TRUE(o.result.failures.empty()) << o.printed;
    EXPECT_EQ(o.result.passed, 7);
}

TEST(ScenarioRunner, SetsAndChecksStateThatOutlivesScenes) {
    Fixture f;
    // The values are set in Menu and checked in Other, so a load that reset them would fail here.
    // The ratio is stored as a float, and 0.3f widened to double is about 0.30000001, so the check
    // against the script's 0.3 has to allow for float precision.
    const auto o = f.run(
        "set static ScenarioRunnerProbe.ratio 0.3\n"
        "set static ScenarioRunnerProbe.hits 4\n"
        "set pref Coins 250\n"
        "set timescale 0.3\n"
        "set volume 0.2\n"
        "set pause true\n"
        "load Other\n"
        "expect static ScenarioRunnerProbe.ratio 0.3\n"
        "expect static ScenarioRunnerProbe.hits 4\n"
        "expect pref Coins 250\n"
        "expect timescale 0.3\n"
        "expect volume 0.2\n"
        "expect pause true\n");
    EXPECT_TRUE(o.result.failures.empty()) << o.printed;
    // Two set static lines, the load and six expects make nine. Setting a preference, the time
    // scale, the volume or the pause is not counted.
    EXPECT_EQ(o.result.passed, 9);
    // Reads the world directly as well, since set and expect could agree with each other without
    // having reached it.
    EXPECT_EQ(f.tw.prefs().getInt("Coins"), 250);
    EXPECT_FLOAT_EQ(f.tw.world().timeScale(), 0.3f);
    EXPECT_EQ(f.tw.sound().volume, 0.2f);
    EXPECT_TRUE(f.tw.sound().paused);
}

TEST(ScenarioRunner, FailedChecksSayWhatWasFound) {
    struct Case {
        const char* line;
        const char* failure;  // the message starts with this
    };
    // A preference that does not exist reads as 0, and the message adds "(absent)" to tell it from
    // a stored 0. Commands that are not expects can fail a check too, as set static and load do
    // here. A row that ends in a colon and a space stops where the reason begins.
    const Case cases[] = {
        {"expect text Canvas/Title Go", "the text of Canvas/Title is \"Menu\", expected \"Go\""},
        {"expect text Canvas/Play x", "Canvas/Play has no Text"},
        {"expect active Canvas/Panel/Inner", "Canvas/Panel/Inner is inactive: an ancestor is inactive"},
        {"expect active Canvas/Panel", "Canvas/Panel is inactive"},
        {"expect inactive Canvas", "Canvas is active"},
        {"expect inactive Canvas/Gone", "no object Canvas/Gone in the scene \"Menu\""},
        {"expect scene Other", "the loaded scene is \"Menu\" (build index 0), expected \"Other\""},
        {"expect scene 1", "the loaded scene is \"Menu\" (build index 0), expected build index 1"},
        {"expect pref Coins 5", "preference \"Coins\" is 0 (absent), expected 5"},
        {"expect static ScenarioRunnerProbe.hits 4", "ScenarioRunnerProbe.hits is 0, expected 4"},
        {"expect static ScenarioRunnerProbe.ratio 0.6", "ScenarioRunnerProbe.ratio is 0.5, expected 0.6"},
        {"expect static ScenarioRunnerProbe.hits true", "ScenarioRunnerProbe.hits is 0, expected true"},
        {"expect static Nobody.x 1", "no static field Nobody.x"},
        {"set static Nobody.x 1", "no static field Nobody.x"},
        {"set static ScenarioRunnerProbe.hits three", "ScenarioRunnerProbe.hits cannot take \"three\": "},
        {"expect timescale 0.5", "the time scale is 1.0, expected 0.5"},
        {"expect volume 0.5", "the listener volume is 1.0, expected 0.5"},
        {"expect pause true", "the listener is not paused, expected paused"},
        {"expect playing Lamp", "Lamp has no AudioSource"},
        {"expect log restart", "no log line \"restart\"; the log is empty"},
        {"expect log contains start", "no log line contains \"start\"; the log is empty"},
        {"load Nowhere", "cannot load the scene Nowhere: error: scene load: no scene named \"Nowhere\""},
        {"load 7", "cannot load the scene 7: error: scene load: no scene at build index 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        // Drops whatever the fixture's own scene load may have logged, because two rows expect the
        // message to say that the log is empty.
        f.tw.log().clear();
        const auto o = f.run(c.line);
        ASSERT_EQ(o.result.failures.size(), 1u);
        const std::string want = std::string("t.scn:1: ") + c.failure;
        // Cuts the failure to the length of the wanted text, so anything after that length is not
        // compared.
        EXPECT_EQ(o.result.failures[0].substr(0, want.size()), want);
        EXPECT_EQ(o.result.passed, 0);
    }
}

TEST(ScenarioRunner, ALogFailureShowsTheLastLines) {
    Fixture f;
    f.tw.log().clear();
    const auto o = f.run(
        "call Probe ScenarioRunnerProbe.Say one\n"
        "call Probe ScenarioRunnerProbe.Say two\n"
        "expect log three\n"
        "expect no log contains tw\n");
    ASSERT_EQ(o.result.failures.size(), 2u);
    // One failure is one string even when it spans several lines. The log lines come oldest first,
    // each indented by four spaces.
    EXPECT_EQ(o.result.failures[0], "t.scn:3: no log line \"three\"; the last lines are:\n    one\n    two");
    // The message shows the whole line that was found, "two", not the part "tw" that was searched
    // for.
    EXPECT_EQ(o.result.failures[1], "t.scn:4: the log has the line \"two\"");
}

TEST(ScenarioRunner, PrintsEachFailureThenTheCountsAndGoesOnAfterAFailure) {
    Fixture f;
    // The fourth line fails and the script goes on, so the press and the check of the title still
    // pass. With the first expect that makes 3; frames, set pref and key are not counted.
    const auto o = f.run(
        "frames 2\n"
        "set pref A 1\n"
        "expect pref A 1\n"
        "expect pref A 2\n"
        "key Space\n"
        "press Canvas/Play\n"
        "expect text Canvas/Title Go\n");
    EXPECT_EQ(o.result.passed, 3);
    EXPECT_EQ(o.result.failed, 1);
    // The whole output is compared: checks that pass print nothing, and the summary comes last.
    EXPECT_EQ(o.printed, "t.scn:4: preference \"A\" is 1, expected 2\n3 passed, 1 failed\n");
}

}  // namespace
