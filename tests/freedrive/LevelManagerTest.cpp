/*
 * Checks how the free-drive manager prepares a scene and how its buttons, and those of game_pause,
 * change or leave it. The Drive fixture stores the chosen level and vehicle in static fields,
 * registers the scenes that can be loaded, builds the drive scene by hand, then starts the world
 * and runs one frame, so set-up is over when a test begins. The static numbers outlive a scene
 * load, which is how a reloaded scene finds its level and vehicle. Buttons are mostly pressed
 * through callOperation, by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/camera/FollowCamera.h"
#include "freedrive/FreeDriveWorld.h"
#include "freedrive/game_pause.h"
#include "freedrive/levelmanagar1.h"
#include "menus/LevelSelection.h"
#include "menus/RotateBus.h"

using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using fd::TestWorld;
using game::levelmanagar1;

namespace {

constexpr int kLevels = 3;
constexpr int kJeeps = 2;

// The markers lie at (10, 0.5, -4), (20, 0.5, -8) and (30, 0.5, -12), so a vehicle placed on the
// wrong one fails the position check.
Vec3 markerPosition(int k) {
    return {10.0f * float(k + 1), 0.5f, -4.0f * float(k + 1)};
}
// The yaws are 40, 80 and 120 degrees, well clear of the point where 0 and 360 mean the same
// heading but differ as numbers.
Vec3 markerAngles(int k) {
    return {0.0f, 40.0f * float(k + 1), 0.0f};
}

// The free-drive scene as the editor lays it out: every level root and every
// vehicle inactive, one start marker per level, the follow camera, the pause panel.
levelmanagar1& buildDrive(Scene& s) {
    // The references have to be in place before the world starts, because set-up works from them.
    // car1 is left unset here, as set-up picks it from Jeeps. The same builder serves the
    // hand-built scene and build index 3, so names and markers match after a reload.
    levelmanagar1* m = nullptr;
    SceneObject& root = s.createObject("Manager");
    m = &root.addComponent<levelmanagar1>();
    for (int k = 0; k < kLevels; ++k) {
        SceneObject& level = s.createObject("Level" + std::to_string(k + 1));
        level.setActive(false);
        m->levels.push_back(&level);
        SceneObject& marker = s.createObject("Start" + std::to_string(k + 1));
        marker.setPosition(markerPosition(k));
        marker.setEulerAngles(markerAngles(k));
        m->levelspos1.push_back(&marker);
    }
    for (int k = 0; k < kJeeps; ++k) {
        SceneObject& jeep = s.createObject("Jeep" + std::to_string(k));
        jeep.setTag("Player");
        jeep.setActive(false);
        jeep.addComponent<engine::Rigidbody>();
        m->Jeeps.push_back(&jeep);
    }
    SceneObject& cam = s.createObject("FollowCam");
    // This is far above every marker, so a camera that set-up did not move would fail the position
    // check.
    cam.setPosition({0.0f, 50.0f, 0.0f});
    cam.addComponent<engine::FollowCamera>();
    m->followcam = &cam;
    SceneObject& panel = s.createObject("PausePanel");
    panel.setActive(false);
    m->pausepannal = &panel;
    return *m;
}

// Looks the manager up in the scene that is loaded now. After a reload this replaces any pointer
// taken earlier, which belongs to the previous scene.
levelmanagar1& managerOf(TestWorld& tw) {
    return *tw.world().scene().find("Manager")->getComponent<levelmanagar1>();
}

// Compares axis by axis and lets 0.001 pass. Angles are treated as plain numbers, so 359 and -1
// would count as different.
void near(const Vec3& got, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// The drive scene at build index 3 (what Restart and Next reload), a menu at 0,
// and the two scenes game_pause loads by name.
struct Drive {
    TestWorld tw;
    // This is the manager of the hand-built scene. Tests that have loaded another scene go through
    // managerOf instead.
    levelmanagar1* m = nullptr;
    explicit Drive(int level = 1, int vehicle = 0) {
        // Both numbers are static and carry over from one test to the next, so they are written
        // before the scene starts and set-up reads them.
        game::LevelSelection::levelnumber = level;
        game::RotateBus::selectedCar = vehicle;
        tw.addBuildScene(0, "Menu", [](Scene& s) { s.createObject("MenuRoot"); });
        tw.addBuildScene(3, "FreeDrive", [](Scene& s) { buildDrive(s); });
        tw.addBuildScene(5, "GamePlay_kestrowfree", [](Scene& s) { s.createObject("FreeRoot"); });
        tw.addBuildScene(6, "MainMenu_kestrow", [](Scene& s) { s.createObject("BusMenuRoot"); });
        // The running scene is built directly and not loaded from the list, so it keeps the name
        // "Test" although its layout equals that of "FreeDrive". That lets a test tell a reload
        // from no load at all.
        m = &buildDrive(tw.scene());
        tw.start();
        tw.step();
    }
    int warnings() {
        int n = 0;
        // A search from the end limited to position 0 matches only lines that begin with the
        // prefix. The log belongs to the world, so warnings from before and after a scene load add
        // up.
        for (const auto& l : tw.log().lines()) n += l.rfind("warning: free drive:", 0) == 0;
        return n;
    }
    std::string sceneName() { return tw.world().scene().name(); }
    // Finds levels by name in the current scene, so it still works after a reload. The result is
    // 0-based, one less than the stored level number, and -1 when no level is active.
    int activeLevel() {
        int found = -1;
        for (int k = 0; k < kLevels; ++k)
            if (tw.world().scene().find("Level" + std::to_string(k + 1))->activeSelf()) {
                EXPECT_EQ(found, -1) << "two levels active";
                found = k;
            }
        return found;
    }
};

}  // namespace

TEST(FreeDriveSetUp, ActivatesTheChosenLevelAndVehicleOnItsStartMarker) {
    struct Case {
        int level, vehicle;
        int wantLevelIndex, wantVehicle;
        int warnings;
        int storedLevel;  // the level number left for the finish line to save
    };
    // The two numbers are corrected differently. A level is clamped to the range, so 4 becomes 3
    // and -4 becomes 1, while a vehicle outside Jeeps becomes vehicle 0, so both 2 and -1 give 0.
    // When both are wrong, as in the last row, two warnings are due.
    const std::vector<Case> cases = {
        {1, 0, 0, 0, 0, 1},
        {2, 1, 1, 1, 0, 2},
        {3, 1, 2, 1, 0, 3},
        // Outside the arrays: the nearest valid choice, one warning each.
        {0, 0, 0, 0, 1, 1},            // never chosen in the level list
        {kLevels + 1, 1, 2, 1, 1, 3},  // Next on the last level
        {-4, 0, 0, 0, 1, 1},
        {2, kJeeps, 1, 0, 1, 2},
        {2, -1, 1, 0, 1, 2},
        {0, 9, 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        const std::string row = "level " + std::to_string(c.level) + " vehicle " + std::to_string(c.vehicle);
        Drive d(c.level, c.vehicle);
        levelmanagar1& m = *d.m;
        EXPECT_EQ(d.activeLevel(), c.wantLevelIndex) << row;
        // Every jeep is checked, not just the chosen one, because a second active vehicle would
        // also carry the "Player" tag.
        for (int k = 0; k < kJeeps; ++k)
            EXPECT_EQ(m.Jeeps[k]->activeSelf(), k == c.wantVehicle) << row << " jeep " << k;
        EXPECT_EQ(m.car1.get(), m.Jeeps[c.wantVehicle].get()) << row;
        near(m.car1->position(), markerPosition(c.wantLevelIndex), row + " position");
        near(m.car1->eulerAngles(), markerAngles(c.wantLevelIndex), row + " angles");
        EXPECT_EQ(d.warnings(), c.warnings) << row;
        // Set-up writes the corrected number back: a stored 0 is 1 afterwards, and a stored 4 is
        // 3.
        EXPECT_EQ(game::LevelSelection::levelnumber, c.storedLevel) << row;
        const engine::FollowCamera& cam = *m.followcam->getComponent<engine::FollowCamera>();
        EXPECT_EQ(cam.target.get(), m.car1.get()) << row;
        EXPECT_FLOAT_EQ(cam.distance, 8.5f) << row;
        EXPECT_FLOAT_EQ(cam.height, 5.5f) << row;
    }
}

TEST(FreeDriveSetUp, WarningsNameTheValueAndTheChoiceMade) {
    // Level numbers count from 1 and vehicle numbers from 0, and the messages give each range in
    // its own terms: 1 to 3 for three levels, 0 to 1 for two jeeps.
    Drive d(kLevels + 1, 7);
    EXPECT_TRUE(d.tw.log().contains("warning: free drive: level 4 is outside 1 to 3, using level 3"));
    EXPECT_TRUE(
        d.tw.log().contains("warning: free drive: vehicle 7 is not in Jeeps (0 to 1), using vehicle 0"));
}

// Step 6 puts the camera object on the vehicle; the follow camera then takes it
// behind and above at the distance and height the manager set.
TEST(FreeDriveSetUp, FollowCameraStartsOnTheVehicleThenSitsBehindItAtDistanceAndHeight) {
    {
        game::LevelSelection::levelnumber = 2;
        TestWorld tw;
        levelmanagar1& m = buildDrive(tw.scene());
        // Left enabled, the follow camera could move away during the frame below and hide where
        // set-up had put it. The vehicle number is not set in this block, and the checks compare
        // with car1, so any vehicle will do.
        m.followcam->getComponent<engine::FollowCamera>()->setEnabled(false);  // hold it where set-up left it
        tw.start();
        tw.step();
        near(m.followcam->position(), m.car1->position(), "camera position");
        near(m.followcam->eulerAngles(), m.car1->eulerAngles(), "camera angles");
    }
    Drive d(2, 1);
    // Five seconds give the follow camera time to reach its place before the comparison.
    d.tw.advance(5.0);
    const SceneObject& car = *d.m->car1;
    Vec3 back = -car.forward();
    // Dropping the vertical part and normalising makes 8.5 a distance along the ground, whatever
    // the car's pitch. The height is then added separately: a car at 0.5 puts the camera at 6.
    back.y = 0.0f;
    const Vec3 wanted = car.position() + glm::normalize(back) * 8.5f + Vec3(0.0f, 5.5f, 0.0f);
    near(d.m->followcam->position(), wanted, "camera behind the car");
}

TEST(FreeDriveSetUp, RestoresTimeAndSoundWhateverThePreviousSceneLeft) {
    game::LevelSelection::levelnumber = 1;
    TestWorld tw;
    buildDrive(tw.scene());
    // Time and sound are stopped before start, as a paused scene would leave them, so set-up
    // itself has to bring both back to 1.
    tw.world().setTimeScale(0.0f);
    tw.world().setListenerVolume(0.0f);
    tw.start();
    tw.step();
    EXPECT_FLOAT_EQ(tw.world().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(tw.world().listenerVolume(), 1.0f);
    // The volume is checked in the sound output as well as in the world's setting, so a value that
    // was stored but not passed on would fail.
    EXPECT_FLOAT_EQ(tw.sound().volume, 1.0f);
}

TEST(FreeDriveButtons, PauseResumeAndSoundSwitches) {
    struct Case {
        const char* op;
        float scaleBefore, volumeBefore;
        bool panelBefore;
        float scale, volume;
        bool panel;
    };
    // Pausing uses a scale of 0.001, not 0. The Sound switches change the time scale as well as
    // the volume; they differ from Pause and Resume only in leaving the panel as it was, which is
    // why each is tried with the panel off and on.
    const std::vector<Case> cases = {
        {"Pause", 1.0f, 1.0f, false, 0.001f, 0.0f, true},
        {"Resume", 0.001f, 0.0f, true, 1.0f, 1.0f, false},
        {"SoundOff", 1.0f, 1.0f, false, 0.001f, 0.0f, false},
        {"SoundOff", 1.0f, 1.0f, true, 0.001f, 0.0f, true},  // the panel is not its business
        {"SoundOn", 0.001f, 0.0f, false, 1.0f, 1.0f, false},
        {"SoundOn", 0.001f, 0.0f, true, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        Drive d;
        d.tw.world().setTimeScale(c.scaleBefore);
        d.tw.world().setListenerVolume(c.volumeBefore);
        d.m->pausepannal->setActive(c.panelBefore);
        ASSERT_TRUE(engine::callOperation(*d.m, c.op, engine::Arg{}));
        EXPECT_FLOAT_EQ(d.tw.world().timeScale(), c.scale) << c.op;
        EXPECT_FLOAT_EQ(d.tw.world().listenerVolume(), c.volume) << c.op;
        EXPECT_EQ(d.m->pausepannal->activeSelf(), c.panel) << c.op;
        // Six seconds exceed the four that Next and MainMenu wait, so a delayed load started at
        // full speed would show here.
        d.tw.advance(6.0);
        EXPECT_EQ(d.sceneName(), "Test") << c.op << " loads nothing";
    }
}

// Next and MainMenu wait four seconds of full-speed time, whatever the time scale
// was when pressed; the level number moves on at once.
TEST(FreeDriveButtons, NextAndMainMenuLeaveFourSecondsLaterEvenFromThePause) {
    struct Case {
        const char* op;
        const char* pausedBy;  // nullptr: pressed while driving
        std::string scene;
        int levelAfter;
    };
    // Pause and SoundOff leave the time scale at 0.001, where four scaled seconds would last 4000
    // real ones, and pausebutton leaves it at 0, where they would not end. The operation therefore
    // has to set the scale to 1 when pressed.
    const std::vector<Case> cases = {
        {"Next", nullptr, "FreeDrive", 2},      {"Next", "Pause", "FreeDrive", 2},
        {"Next", "SoundOff", "FreeDrive", 2},   {"Next", "pausebutton", "FreeDrive", 2},
        {"MainMenu", nullptr, "Menu", 1},       {"MainMenu", "Pause", "Menu", 1},
        {"MainMenu", "pausebutton", "Menu", 1},
    };
    for (const Case& c : cases) {
        const std::string row = std::string(c.op) + " from " + (c.pausedBy ? c.pausedBy : "driving");
        Drive d(1, 1);
        game::game_pause& gp = d.tw.add<game::game_pause>(d.tw.make("PauseButtons"));
        // Both pause classes share one panel object here, so either of them can show it.
        gp.Pausepanel = d.m->pausepannal;
        if (c.pausedBy) {
            engine::Component& target = std::string(c.pausedBy) == "pausebutton"
                                            ? static_cast<engine::Component&>(gp)
                                            : static_cast<engine::Component&>(*d.m);
            ASSERT_TRUE(engine::callOperation(target, c.pausedBy, engine::Arg{})) << row;
        }
        ASSERT_TRUE(engine::callOperation(*d.m, c.op, engine::Arg{})) << row;
        EXPECT_EQ(game::LevelSelection::levelnumber, c.levelAfter) << row;
        EXPECT_FLOAT_EQ(d.tw.world().timeScale(), 1.0f) << row;
        // Only MainMenu has its volume checked at this point; for Next the table makes no
        // statement about sound.
        if (std::string(c.op) == "MainMenu") {
            EXPECT_FLOAT_EQ(d.tw.world().listenerVolume(), 1.0f) << row;
        }

        // A frame is a sixtieth of a second, so four seconds are 240 frames. After 239 the old
        // scene must still be there, and the next step must load the new one.
        d.tw.step(239);
        EXPECT_EQ(d.sceneName(), "Test") << row << ": too early";
        d.tw.step();
        EXPECT_EQ(d.sceneName(), c.scene) << row;
        // The fixture's constructor already ran one frame, so the clock stands at 241 frames, and
        // taking one off leaves exactly 4 seconds.
        EXPECT_NEAR(double(d.tw.world().realTimeNs()) * 1e-9 - TestWorld::kFrame, 4.0, 1e-6) << row;
        if (c.scene == "FreeDrive") {
            // The step that loads the scene does not yet set it up; one more frame is needed
            // before the level and vehicle can be checked.
            d.tw.step();
            EXPECT_EQ(d.activeLevel(), 1) << row << ": the next level is set up";
            EXPECT_TRUE(managerOf(d.tw).Jeeps[1]->activeSelf()) << row << ": same vehicle";
        }
    }
}

TEST(FreeDriveButtons, NextFromTheLastLevelLeavesANumberTheSetUpBringsBack) {
    Drive d(kLevels, 0);
    d.m->Next();
    // Next adds 1 without looking at the number of levels, so 3 becomes 4. The correction comes
    // later, when the reloaded scene clamps 4 to 3 and logs the single warning counted below.
    EXPECT_EQ(game::LevelSelection::levelnumber, kLevels + 1);
    d.tw.advance(4.0);
    d.tw.step();
    ASSERT_EQ(d.sceneName(), "FreeDrive");
    EXPECT_EQ(d.activeLevel(), kLevels - 1);
    EXPECT_EQ(d.warnings(), 1);
    EXPECT_EQ(game::LevelSelection::levelnumber, kLevels);
}

TEST(FreeDriveButtons, RestartReloadsTheDriveSceneAtOnceWithTheSameLevelAndVehicle) {
    Drive d(2, 1);
    // These are the values Pause leaves behind, so the test covers a restart pressed from the
    // pause panel.
    d.tw.world().setTimeScale(0.001f);
    d.tw.world().setListenerVolume(0.0f);
    d.m->Restart();
    EXPECT_FLOAT_EQ(d.tw.world().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(d.tw.world().listenerVolume(), 1.0f);
    EXPECT_EQ(d.sceneName(), "Test");  // the load waits for the frame's end
    d.tw.step();
    ASSERT_EQ(d.sceneName(), "FreeDrive");
    EXPECT_EQ(d.tw.world().loadedSceneIndex(), 3);
    // The previous step only loaded the scene; this one runs its set-up. Level number 2 then shows
    // as index 1.
    d.tw.step();
    EXPECT_EQ(game::LevelSelection::levelnumber, 2);
    EXPECT_EQ(d.activeLevel(), 1);
    EXPECT_TRUE(managerOf(d.tw).Jeeps[1]->activeSelf());
}

TEST(FreeDriveButtons, GamePauseButtons) {
    struct Case {
        const char* op;
        bool panelBefore;
        bool panel;
        float scale;
        std::string scene;  // after the frame
    };
    const std::vector<Case> cases = {
        {"pausebutton", false, true, 0.0f, "Test"},
        {"resumebutton", true, false, 1.0f, "Test"},
        {"restartbutton", false, false, 1.0f, "GamePlay_kestrowfree"},
        {"homebutton", false, false, 1.0f, "MainMenu_kestrow"},
    };
    for (const Case& c : cases) {
        Drive d(3, 0);
        game::game_pause& gp = d.tw.add<game::game_pause>(d.tw.make("PauseButtons"));
        gp.Pausepanel = d.m->pausepannal;
        gp.Pausepanel->setActive(c.panelBefore);
        // None of these buttons sets 0.5 or 0.25, so a scale that was not written, or a volume
        // that was, shows up as a wrong number.
        d.tw.world().setTimeScale(0.5f);
        d.tw.world().setListenerVolume(0.25f);
        ASSERT_TRUE(engine::callOperation(gp, c.op, engine::Arg{}));
        EXPECT_EQ(gp.Pausepanel->activeSelf(), c.panel) << c.op;
        EXPECT_FLOAT_EQ(d.tw.world().timeScale(), c.scale) << c.op;
        EXPECT_FLOAT_EQ(d.tw.world().listenerVolume(), 0.25f) << c.op << " leaves the sound alone";
        d.tw.step();
        EXPECT_EQ(d.sceneName(), c.scene) << c.op;
        EXPECT_EQ(game::LevelSelection::levelnumber, 3) << c.op;
    }
}
