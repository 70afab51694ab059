/*
 * Drives the gameplay controller through its trigger, methods and named operations, and checks the
 * effect on panels, bus, sound, time scale and loaded scene. Tests open a level with play(), act,
 * then step frames up to and across the moment a timed sequence should end. A load takes effect in
 * a later step, and a gameplay load refills the handles in g, so checks after a reload read the
 * new objects. Timer's signals and the menu's flags are static and carry over between scenes, so
 * the exit tests check what is left in them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GameplayFixture.h"

namespace flow_test {
namespace {

using game::GamePlayManager;
using game::MenuManager;
using game::PassengersController;
using game::Timer;

// Runs an operation by its name, given as a string. When the operation is not accepted,
// ASSERT_TRUE leaves only this helper, so the calling test goes on.
void call(GamePlayManager& gpm, const std::string& op) {
    ASSERT_TRUE(engine::callOperation(gpm, op, engine::Arg{})) << op;
}

// ---------------------------------------------------------------- fail trigger

class FailTrigger : public GameplayTest {
  protected:
    bool failed() {
        return g.failPanel->activeSelf() && !g.gameplayPanel->activeSelf() &&
               world().listenerVolume() == 0.0f;
    }
};

TEST_F(FailTrigger, OnlyThePlayersBusFailsTheLevel) {
    struct Case {
        const char* body;  // "bus" or the intruder's tag
        int entries;
        bool fails;
    };
    // "Player " with a trailing space shows that the tag must match exactly, as the buses carry
    // "Player".
    const Case cases[] = {
        {"bus", 1, true},       {"bus", 2, true},      {"Traffic", 1, false},
        {"Untagged", 2, false}, {"Player ", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " x" + std::to_string(c.entries));
        play(3, 2);
        engine::BoxCollider* body = g.intruder;
        if (std::string(c.body) == "bus")
            body = g.buses[2]->getComponent<engine::BoxCollider>();
        else
            g.intruder->object().setTag(c.body);
        engine::Rigidbody* busBody = g.buses[2]->getComponent<engine::Rigidbody>();
        engine::BoxCollider* busBox = g.buses[2]->getComponent<engine::BoxCollider>();

        runUntil(0.5);
        const std::string clockBefore = g.clockText->text;
        // enterFailZone() reports the contact from both sides, yet each entry by the bus starts
        // just one sequence: two entries give a count of 2.
        for (int i = 0; i < c.entries; ++i) enterFailZone(*body);
        EXPECT_EQ(g.gpm->runningSequences(), c.fails ? c.entries : 0);

        // The entries happen at 0.5 s and the sequence waits 1.5 s, so the panel is due at 2.0 s;
        // this stops one frame before.
        runUntil(2.0 - kFrame);
        EXPECT_FALSE(g.failPanel->activeSelf()) << "not before 1.5 s";
        EXPECT_FALSE(busBody->isKinematic());
        tw.step();
        EXPECT_EQ(failed(), c.fails);
        // The failure holds the bus by making its body kinematic and switching its collider off,
        // while the time scale stays at 1.
        EXPECT_EQ(busBody->isKinematic(), c.fails);
        EXPECT_EQ(busBox->enabled(), !c.fails);
        EXPECT_EQ(world().timeScale(), 1.0f);

        runUntil(2.5);
        EXPECT_EQ(g.gpm->runningSequences(), 0);
        EXPECT_EQ(failed(), c.fails);
        EXPECT_NE(g.clockText->text, clockBefore) << "the clock is not told and keeps counting";
        EXPECT_EQ(Timer::GameOverChecker, 0);
    }
}

TEST_F(FailTrigger, TheClockRunningOutAfterwardsShowsItsOwnPanelsToo) {
    play(25);  // played as level 1; the clock has no time for it and runs out at once
    enterFailZone(*g.buses[0]->getComponent<engine::BoxCollider>());
    // The trigger's panel is due at 1.5 s and the clock's loading panel at 1.25 s plus a frame, so
    // both are open here. The clock's game over panel follows at 3.25 s plus a frame, before the
    // 4.0 s below.
    runUntil(1.5 + kFrame);
    EXPECT_TRUE(g.failPanel->activeSelf());
    EXPECT_TRUE(g.loadpenal->activeSelf());
    runUntil(4.0);
    EXPECT_TRUE(g.failPanel->activeSelf());
    EXPECT_TRUE(g.gameOverPanel->activeSelf());
    EXPECT_FALSE(g.gameplayPanel->activeSelf());
}

// ---------------------------------------------------------------- pause

class PausePanel : public GameplayTest {};

TEST_F(PausePanel, SwitchesPanelsSoundAndTime) {
    struct Case {
        std::vector<std::string> presses;
        bool pausePanel;
        bool loadingPause;
        float volume;
        float timeScale;
    };
    // Resume without an earlier Pause is the one case that leaves loadingPause open. The fixture
    // builds that panel active, so a false value means it was switched off during the run.
    const Case cases[] = {
        {{"Pause"}, true, false, 0.0f, 0.0f},
        {{"PauseAds"}, true, false, 0.0f, 0.0f},
        {{"Pause", "Pause"}, true, false, 0.0f, 0.0f},
        {{"Pause", "Resume"}, false, false, 1.0f, 1.0f},
        {{"PauseAds", "Resume"}, false, false, 1.0f, 1.0f},
        {{"Resume"}, false, true, 1.0f, 1.0f},
        {{"Pause", "Resume", "Pause"}, true, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (auto& p : c.presses) trace += p + " ";
        SCOPED_TRACE(trace);
        play(2);
        for (auto& p : c.presses) call(*g.gpm, p);
        EXPECT_EQ(g.pausePanel->activeSelf(), c.pausePanel);
        EXPECT_EQ(g.loadingPause->activeSelf(), c.loadingPause);
        EXPECT_EQ(world().listenerVolume(), c.volume);
        EXPECT_EQ(world().timeScale(), c.timeScale);
    }
}

TEST_F(PausePanel, PausingHoldsTimedSequences) {
    play(2, 1);
    enterFailZone(*g.buses[1]->getComponent<engine::BoxCollider>());
    g.gpm->Pause();
    // The 1.5 s wait runs on scaled time, so thirty seconds in the pause do not use it up; after
    // Resume, 1.5 s and a frame must be enough.
    tw.advance(30.0);
    EXPECT_FALSE(g.failPanel->activeSelf());
    g.gpm->Resume();
    tw.advance(1.5 + kFrame);
    EXPECT_TRUE(g.failPanel->activeSelf());
}

// ---------------------------------------------------------------- exits

class Exits : public GameplayTest {
  protected:
    // Puts both signals in the state of a finished level, so that an exit has something to clear.
    void raiseCompletion() {
        Timer::GameOverChecker = 2;
        Timer::stop = true;
    }
    // Steps until the scene changes, at most `seconds` worth of frames.
    bool runUntilLoaded(double seconds) {
        // A restart loads a scene of the same name, so the build count is needed to notice it.
        const int builds = gameplayBuilds;
        const std::string name = sceneName();
        for (int n = 0; n < static_cast<int>(seconds / kFrame); ++n) {
            tw.step();
            if (sceneName() != name || gameplayBuilds != builds) return true;
        }
        return false;
    }
};

TEST_F(Exits, RestartReloadsTheLoadedSceneByItsBuildIndex) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        // The copy has the same content under another index and name, so a restart that went to
        // the usual gameplay index would show up in both checks below.
        play(4, 1, kGameplayCopyIndex);
        if (paused) g.gpm->Pause();
        raiseCompletion();
        const int builds = gameplayBuilds;
        tw.log().clear();
        g.gpm->Restart();
        EXPECT_FALSE(Timer::stop);
        EXPECT_EQ(Timer::GameOverChecker, 0);
        EXPECT_TRUE(world().loadPending());
        EXPECT_EQ(tw.log().count("restart"), 1);
        tw.step();
        EXPECT_EQ(gameplayBuilds, builds + 1) << "reloaded at once, even when paused";
        EXPECT_EQ(world().scene().buildIndex(), kGameplayCopyIndex);
        EXPECT_EQ(sceneName(), "GamePlay_copy");
        // One step does the load and the next runs the scene's start routines, after which time
        // scale and volume are back to 1.
        tw.step();
        EXPECT_EQ(world().timeScale(), 1.0f);
        EXPECT_EQ(world().listenerVolume(), 1.0f);
        EXPECT_FALSE(g.pausePanel->activeSelf());
        EXPECT_TRUE(g.levels[3]->activeSelf());
    }
}

TEST_F(Exits, NextReturnsToTheLevelListOfTheSetJustPlayed) {
    struct Case {
        int level;
        bool nextCity;
        bool next;
    };
    // The split lies between 10 and 11: level 10 sets nextCity, level 11 sets next. Level 0 falls
    // in with the first group and 25 with the second.
    const Case cases[] = {{1, true, false},  {10, true, false}, {11, false, true},
                          {20, false, true}, {0, true, false},  {25, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        play(c.level);
        // Both flags start at the opposite of the expected value, so a flag that Next() left alone
        // would fail the check.
        MenuManager::nextCity = !c.nextCity;
        MenuManager::next = !c.next;
        raiseCompletion();
        tw.log().clear();
        g.gpm->Next();
        EXPECT_EQ(MenuManager::nextCity, c.nextCity);
        EXPECT_EQ(MenuManager::next, c.next);
        EXPECT_FALSE(Timer::stop);
        EXPECT_EQ(Timer::GameOverChecker, 0);
        EXPECT_EQ(tw.log().count("next"), 1);
        EXPECT_EQ(MenuManager::levelNumber, c.level) << "the level number is not advanced";
        tw.step();
        EXPECT_EQ(sceneName(), "MainMenu_kestrow");
    }
}

TEST_F(Exits, HomeLoadsTheMenuTwoSecondsLaterEvenWhenPaused) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        play(12);
        runUntil(1.0);
        if (paused) g.gpm->Pause();
        // Home clears both return flags, even for level 12, where Next would set one; they are set
        // here to make the change visible.
        MenuManager::nextCity = true;
        MenuManager::next = true;
        raiseCompletion();
        const double pressed = sinceStart();
        g.gpm->Home();
        EXPECT_FALSE(MenuManager::nextCity);
        EXPECT_FALSE(MenuManager::next);
        EXPECT_FALSE(Timer::stop);
        EXPECT_EQ(Timer::GameOverChecker, 0);
        // The two-second wait counts scaled time, so Home has to start time again or a paused game
        // would never reach the load.
        EXPECT_EQ(world().timeScale(), 1.0f);
        EXPECT_FALSE(world().loadPending());

        runUntil(pressed + 2.0 - kFrame);
        EXPECT_EQ(sceneName(), "GamePlay_kestrow");
        EXPECT_EQ(world().listenerVolume(), paused ? 0.0f : 1.0f) << "muted until the menu starts";
        tw.step();
        EXPECT_EQ(sceneName(), "MainMenu_kestrow");
        EXPECT_NEAR(sinceStart() - pressed, 2.0, 1e-6);
    }
}

TEST_F(Exits, MLoadLevelLoadsTheMenuOneSecondLater) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        play(6);
        if (paused) g.gpm->Pause();
        const double pressed = sinceStart();
        g.gpm->startByName("MLoadLevel");
        EXPECT_EQ(world().timeScale(), 1.0f);
        runUntil(pressed + 1.0 - kFrame);
        EXPECT_EQ(sceneName(), "GamePlay_kestrow");
        tw.step();
        EXPECT_EQ(sceneName(), "MainMenu_kestrow");
    }
}

// Every way out leaves both clock signals clear for the next level, even a
// completion or time-out raised while a delayed exit waits.
TEST_F(Exits, EveryExitClearsTheClockSignals) {
    struct Case {
        const char* exit;
        std::function<void(GamePlayManager&)> press;
        double lateSignalAt;  // seconds after the press; negative: none
    };
    // Late signals arrive inside the wait: 1.5 s into Home's two seconds, 0.5 s into MLoadLevel's
    // one. They come after the press, so clearing at the press alone would not pass.
    const Case cases[] = {
        {"Restart", [](GamePlayManager& m) { m.Restart(); }, -1.0},
        {"Next", [](GamePlayManager& m) { m.Next(); }, -1.0},
        {"Home", [](GamePlayManager& m) { m.Home(); }, -1.0},
        {"Home, completion during the wait", [](GamePlayManager& m) { m.Home(); }, 1.5},
        {"MLoadLevel", [](GamePlayManager& m) { m.startByName("MLoadLevel"); }, -1.0},
        {"MLoadLevel, completion during the wait", [](GamePlayManager& m) { m.startByName("MLoadLevel"); },
         0.5},
        {"MLoadLevel, time-up during the wait", [](GamePlayManager& m) { m.startByName("MLoadLevel"); }, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        play(8);
        raiseCompletion();
        const double pressed = sinceStart();
        c.press(*g.gpm);
        if (c.lateSignalAt >= 0) {
            runUntil(pressed + c.lateSignalAt);
            if (std::string(c.exit).find("time-up") != std::string::npos)
                Timer::GameOverChecker = 1;
            else
                raiseCompletion();
        }
        ASSERT_TRUE(runUntilLoaded(3.0));
        EXPECT_FALSE(Timer::stop);
        EXPECT_EQ(Timer::GameOverChecker, 0);
    }
}

// ---------------------------------------------------------------- music switch

class MusicSwitch : public GameplayTest {};

TEST_F(MusicSwitch, OddPressesPlayEvenPressesStop) {
    struct Step {
        bool playing;
        bool sound;
    };
    const Step presses[] = {{true, true}, {false, false}, {true, true}, {false, false}, {true, true}};
    EXPECT_TRUE(PassengersController::sound) << "switched on at launch";
    play(1);
    EXPECT_EQ(g.gpm->temp, 1);
    int n = 0;
    // temp starts at 1 and grows by one per press, so press 3 finds 3, plays the music and leaves
    // 4.
    for (const Step& s : presses) {
        ++n;
        SCOPED_TRACE("press " + std::to_string(n));
        g.gpm->changeSound();
        EXPECT_EQ(g.music->isPlaying(), s.playing);
        EXPECT_EQ(PassengersController::sound, s.sound);
        EXPECT_EQ(g.gpm->temp, n + 1);
        ASSERT_FALSE(tw.sound().events.empty());
        EXPECT_EQ(tw.sound().events.back().what, s.playing ? "play" : "stop");
        EXPECT_EQ(tw.sound().events.back().object, "Music");
    }
    EXPECT_EQ(g.music->timesPlayed(), 3) << "each odd press plays the music from its start";
}

TEST_F(MusicSwitch, AReloadCountsAgainFromOneAndKeepsTheSwitch) {
    play(1);
    g.gpm->changeSound();
    g.gpm->changeSound();
    ASSERT_FALSE(PassengersController::sound);
    // sound is static and stays off across the reload, while temp begins at 1 again in the new
    // controller, so the next press counts as odd and plays.
    g.gpm->Restart();
    tw.step(2);
    EXPECT_EQ(g.gpm->temp, 1);
    EXPECT_FALSE(PassengersController::sound);
    EXPECT_FALSE(g.music->isPlaying());
    g.gpm->changeSound();
    EXPECT_TRUE(g.music->isPlaying());
    EXPECT_TRUE(PassengersController::sound);
}

// ---------------------------------------------------------------- web pages

class WebPages : public GameplayTest {};

TEST_F(WebPages, OnlyWebAddressesReachTheBrowser) {
    struct Case {
        const char* address;
        bool opened;
    };
    // The cases accept http and https in upper or lower case, and refuse other schemes, a missing
    // host, and spaces or line breaks, a leading space included.
    const Case cases[] = {
        {"https://example.com/store?id=bus", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=bus", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {" https://example.com", false},
        {"example.com", false},
    };
    play(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        tw.browser().opened.clear();
        // The operation reports success for a refused address too; the refusal shows only in the
        // browser's list staying empty.
        ASSERT_TRUE(engine::callOperation(*g.gpm, "OpenURL", engine::Arg{std::string(c.address)}));
        if (c.opened) {
            ASSERT_EQ(tw.browser().opened.size(), 1u);
            EXPECT_EQ(tw.browser().opened[0], c.address);
        } else {
            EXPECT_TRUE(tw.browser().opened.empty());
        }
    }
}

}  // namespace
}  // namespace flow_test
