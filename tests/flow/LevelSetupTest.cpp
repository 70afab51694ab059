/*
 * Checks the state of a gameplay level right after it loads, as decided by two static choices,
 * MenuManager::levelNumber and carSelected. The main test sets both, loads the gameplay scene and
 * compares it with a table row before and after the first world step. Further tests press the two
 * rating answers and hold the registered names against fixed lists. The last one builds a small
 * scene from JSON, covering the path from references in scene data to a finished set-up. Because
 * the choices are statics that outlive a test, they have to be set before the set-up runs.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"

namespace flow_test {
namespace {

enum class Sky { City, Offroad };

// One choice and the scene it must lead to. The first two fields are what was chosen, playedLevel
// and playedBus what is really set up; they differ when the choice is out of range. Levels count
// from 1 and buses from 0.
struct SetupCase {
    int level;  // MenuManager.levelNumber
    int bus;    // MenuManager.carSelected
    int playedLevel;
    int playedBus;
    Sky sky;
    // Not the opposite of offRoad: levels 10 and 20 show both sceneries at once, so each flag is
    // stated by itself.
    bool city;
    bool offRoad;
    int extra;  // which of extra1..extra3 is shown
    bool rating;
    bool secobj;
    bool corrected;  // the choice cannot be played and is replaced
};

// The first seven rows can be played as chosen. In the others level and bus are corrected
// separately: level 21 with bus 2 plays level 1 but keeps bus 2, while level 5 with bus 6 keeps
// the level and falls back to bus 0. A level outside 1 to 20 becomes 1, and a bus outside 0 to 5
// becomes 0.
const SetupCase kSetupCases[] = {
    {1, 0, 1, 0, Sky::City, true, false, 1, false, false, false},
    {7, 1, 7, 1, Sky::City, true, false, 1, true, false, false},
    {9, 2, 9, 2, Sky::City, true, false, 2, false, false, false},
    {10, 3, 10, 3, Sky::City, true, true, 2, false, false, false},
    {11, 4, 11, 4, Sky::Offroad, false, true, 3, false, true, false},
    {17, 5, 17, 5, Sky::Offroad, false, true, 3, true, true, false},
    {20, 0, 20, 0, Sky::City, true, true, 3, false, true, false},
    // Straight from the command line: nothing chosen yet.
    {0, 0, 1, 0, Sky::City, true, false, 1, false, false, true},
    {21, 2, 1, 2, Sky::City, true, false, 1, false, false, true},
    {25, 3, 1, 3, Sky::City, true, false, 1, false, false, true},
    {-4, 1, 1, 1, Sky::City, true, false, 1, false, false, true},
    {5, 6, 5, 0, Sky::City, true, false, 3, false, false, true},
    {12, -1, 12, 0, Sky::Offroad, false, true, 3, false, true, true},
};

// Compares a pose with an expected position and Euler angles, allowing for rounding in the
// conversions.
void expectPose(const SceneObject& o, const engine::Vec3& position, const engine::Vec3& angles) {
    const engine::Vec3 p = o.position();
    EXPECT_NEAR(p.x, position.x, 1e-4f);
    EXPECT_NEAR(p.y, position.y, 1e-4f);
    EXPECT_NEAR(p.z, position.z, 1e-4f);
    const engine::Quat want = engine::quatFromEuler(angles);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped and equal rotations give 1. The tolerance of 1e-5 lets through a difference of about
    // half a degree.
    EXPECT_NEAR(std::abs(glm::dot(o.rotation(), want)), 1.0f, 1e-5f) << o.name();
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class LevelSetup : public GameplayTest {};

TEST_F(LevelSetup, FollowsTheLevelNumberAndBus) {
    for (const SetupCase& c : kSetupCases) {
        // Both authored states must end the same, which shows that the set-up switches the
        // sceneries on and off explicitly instead of relying on how the scene was saved.
        for (bool authored : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " bus " + std::to_string(c.bus) +
                         (authored ? ", scenery authored active" : ", scenery authored inactive"));
            sceneryAuthoredActive = authored;
            // Time scale and volume start away from 1, so the checks for 1 further down can pass
            // only if loading and starting the level restores them.
            world().setTimeScale(0.0f);
            world().setListenerVolume(0.2f);
            // Drops lines left by earlier cases, so that the warning count below belongs to this
            // load.
            tw.log().clear();
            game::MenuManager::levelNumber = c.level;
            game::MenuManager::carSelected = c.bus;
            ASSERT_TRUE(world().loadIndexNow(kGameplayIndex));

            // Created, not yet started.
            EXPECT_TRUE(g.gameObj->activeSelf());
            // secobj already has its final state before the first step, while player is still null
            // at that point. Code that needs the player has to wait for the step.
            EXPECT_EQ(g.secobj->activeSelf(), c.secobj);
            EXPECT_EQ(g.gpm->player.get(), nullptr);

            // The first step runs the start of the components; the remaining expectations hold
            // from here on.
            tw.step();
            EXPECT_EQ(world().scene().skybox, c.sky == Sky::City ? skyCity : skyOffroad);
            EXPECT_EQ(g.city->activeSelf(), c.city);
            EXPECT_EQ(g.offRoad->activeSelf(), c.offRoad);
            // The extras are named from 1 but stored from 0, hence e - 1. Looping over all three
            // also proves that the other two are hidden.
            for (int e = 1; e <= 3; ++e)
                EXPECT_EQ(g.extra[e - 1]->activeSelf(), e == c.extra) << "extra" << e;
            EXPECT_EQ(g.ratePanel->activeSelf(), c.rating);
            EXPECT_TRUE(g.gameObj->activeSelf());
            EXPECT_EQ(g.secobj->activeSelf(), c.secobj);
            // Compared with the played level, not the chosen one: for a choice of 25 the first
            // level root must be active and the other nineteen inactive.
            for (int l = 1; l <= 20; ++l)
                EXPECT_EQ(g.levels[l - 1]->activeSelf(), l == c.playedLevel) << "level " << l;
            for (int b = 0; b < 6; ++b) EXPECT_EQ(g.buses[b]->activeSelf(), b == c.playedBus) << "bus " << b;

            // An assertion, since the pose checks that follow mean little if the controller picked
            // another bus.
            ASSERT_EQ(g.gpm->player.get(), g.buses[c.playedBus]);
            // The bus takes the pose of the level's start marker, whereas the camera takes that of
            // the level root.
            expectPose(*g.buses[c.playedBus], startMarkerPosition(c.playedLevel),
                       startMarkerAngles(c.playedLevel));
            expectPose(*g.camera, levelRootPosition(c.playedLevel), levelRootAngles(c.playedLevel));

            EXPECT_EQ(world().timeScale(), 1.0f);
            EXPECT_EQ(world().listenerVolume(), 1.0f);
            EXPECT_EQ(g.music->timesPlayed(), 0) << "the music is never started by the set-up";
            // A corrected choice logs one warning even though level and bus are checked
            // separately; a playable one logs none.
            EXPECT_EQ(warningLines(), c.corrected ? 1 : 0);
            // The choice itself is left as it was, for the clock and the menu.
            EXPECT_EQ(game::MenuManager::levelNumber, c.level);
            EXPECT_EQ(game::MenuManager::carSelected, c.bus);
        }
    }
}

TEST_F(LevelSetup, TheRatingPromptIsHiddenByEitherAnswer) {
    for (const char* answer : {"Rate", "Noo"}) {
        SCOPED_TRACE(answer);
        // Level 7 shows the rating panel, as its table row says. It is played afresh for each
        // answer because the previous answer has hidden the panel.
        play(7);
        ASSERT_TRUE(g.ratePanel->activeSelf());
        // Called by its registered name, the way a button reaches it, so a missing registration
        // fails here too.
        ASSERT_TRUE(engine::callOperation(*g.gpm, answer, engine::Arg{}));
        EXPECT_FALSE(g.ratePanel->activeSelf());
        EXPECT_TRUE(tw.browser().opened.empty()) << "neither answer opens a page";
    }
}

// Scene data and buttons refer to these members by string, so the spelling is part of the
// contract, odd forms such as "pausepenal" included. Renaming one means changing the scenes that
// use it.
TEST_F(LevelSetup, EveryPartIsRegisteredUnderItsOwnName) {
    const engine::ClassInfo* gpm = engine::Registry::instance().find("GamePlayManager");
    ASSERT_NE(gpm, nullptr);
    const std::vector<std::string> fields = {
        "gameObj",       "player",        "gameplayPanel", "failPanel",     "city",   "offRoad",
        "mainCamera",    "extra1",        "extra2",        "extra3",        "levels", "buses",
        "startposition", "skyboxOffroad", "skyboxCity",    "gamePlayMusic", "temp",   "Loadingpause",
        "pausepenal",    "ratepenal",     "secobj"};
    // Asserted before the loop so that indexing stays in range. The loop compares position by
    // position, so the order of registration counts as well.
    ASSERT_EQ(gpm->fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(gpm->fields[i].name, fields[i]);
    for (const char* op :
         {"Pause", "PauseAds", "Resume", "Restart", "Next", "Home", "Rate", "Noo", "changeSound"}) {
        ASSERT_NE(gpm->operation(op), nullptr) << op;
        EXPECT_EQ(gpm->operation(op)->arg, engine::ArgType::None) << op;
    }
    // The one operation listed here that takes an argument, so its type is checked apart from the
    // loop.
    ASSERT_NE(gpm->operation("OpenURL"), nullptr);
    EXPECT_EQ(gpm->operation("OpenURL")->arg, engine::ArgType::String);
    for (const char* seq : {"LevelFail", "LoadLevel", "MLoadLevel"})
        EXPECT_NE(gpm->sequence(seq), nullptr) << seq;

    const engine::ClassInfo* timer = engine::Registry::instance().find("Timer");
    ASSERT_NE(timer, nullptr);
    const std::vector<std::string> timerFields = {"gameOverPanel", "gamePlayPanel", "loadpenal",
                                                  "timeEndAudio",  "Timetxt",       "TimeCounter"};
    ASSERT_EQ(timer->fields.size(), timerFields.size());
    for (std::size_t i = 0; i < timerFields.size(); ++i) EXPECT_EQ(timer->fields[i].name, timerFields[i]);
    for (const char* seq : {"TimeFunction", "LevelFailed"}) EXPECT_NE(timer->sequence(seq), nullptr) << seq;
    // The clock offers no operations to buttons; other code reaches it through the two statics,
    // which are looked up as "Class.name".
    EXPECT_TRUE(timer->operations.empty());
    EXPECT_NE(engine::Registry::instance().findStatic("Timer.GameOverChecker"), nullptr);
    EXPECT_NE(engine::Registry::instance().findStatic("Timer.stop"), nullptr);
}

}  // namespace
}  // namespace flow_test

namespace flow_test {
namespace {

// The references a scene file gives the controller and the clock reach them,
// and a level played from such a scene is set up from them.
TEST_F(LevelSetup, ReadsItsReferencesFromSceneData) {
    // Objects refer to each other by id. Many are authored in the opposite state to the one
    // expected later, for example GameObj inactive and L1 active by default, so a reference that
    // never arrives shows up as a state that did not change. Lists of two levels, buses and start
    // positions are enough for the choice made below.
    const std::string scene = R"({"objects": [
        {"id": "obj", "name": "GameObj", "active": false},
        {"id": "panel", "name": "Panel"},
        {"id": "fail", "name": "Fail", "active": false},
        {"id": "city", "name": "City"},
        {"id": "off", "name": "OffRoad"},
        {"id": "cam", "name": "Camera"},
        {"id": "e1", "name": "E1", "active": false},
        {"id": "e2", "name": "E2", "active": false},
        {"id": "e3", "name": "E3", "active": false},
        {"id": "l1", "name": "L1", "position": [1, 2, 3]},
        {"id": "l2", "name": "L2", "position": [4, 5, 6]},
        {"id": "b0", "name": "B0", "tag": "Player", "active": false},
        {"id": "b1", "name": "B1", "tag": "Player", "active": false},
        {"id": "s1", "name": "S1", "position": [7, 0, 0]},
        {"id": "s2", "name": "S2", "position": [8, 0, 0]},
        {"id": "music", "name": "Music", "components": [{"type": "AudioSource"}]},
        {"id": "lp", "name": "LoadingPause"},
        {"id": "pp", "name": "PausePanel", "active": false},
        {"id": "rp", "name": "RatePanel", "active": false},
        {"id": "sec", "name": "SecObj", "active": false},
        {"id": "over", "name": "Over", "active": false},
        {"id": "load", "name": "Load", "active": false},
        {"id": "warn", "name": "Warn", "components": [{"type": "AudioSource"}]},
        {"id": "txt", "name": "Txt", "components": [{"type": "Text"}]},
        {"name": "Manager", "components": [{"type": "GamePlayManager",
            "gameObj": "obj", "gameplayPanel": "panel", "failPanel": "fail", "city": "city", "offRoad": "off",
            "mainCamera": "cam", "extra1": "e1", "extra2": "e2", "extra3": "e3", "levels": ["l1", "l2"],
            "buses": ["b0", "b1"], "startposition": ["s1", "s2"], "skyboxOffroad": "test sky offroad",
            "skyboxCity": "test sky city", "gamePlayMusic": "music", "Loadingpause": "lp", "pausepenal": "pp",
            "ratepenal": "rp", "secobj": "sec"}]},
        {"name": "Clock", "components": [{"type": "Timer", "gameOverPanel": "over", "gamePlayPanel": "panel",
            "loadpenal": "load", "timeEndAudio": "warn", "Timetxt": "txt"}]}
    ]})";
    std::string error;
    ASSERT_TRUE(tw.loadJson(scene, &error)) << error;
    // Set after loading but before the start, which is early enough for this scene. Level 2
    // selects the second entry of levels and startposition, and bus 1 the second entry of buses.
    game::MenuManager::levelNumber = 2;
    game::MenuManager::carSelected = 1;
    tw.start();
    tw.step();
    engine::Scene& s = world().scene();
    EXPECT_TRUE(s.find("GameObj")->activeSelf());
    EXPECT_EQ(s.skybox, skyCity);
    EXPECT_FALSE(s.find("L1")->activeSelf());
    EXPECT_TRUE(s.find("L2")->activeSelf());
    EXPECT_TRUE(s.find("B1")->activeSelf());
    // 8, 0, 0 is the position of S2 and 4, 5, 6 that of L2, so bus and camera are seen to use
    // different lists.
    EXPECT_EQ(s.find("B1")->position(), engine::Vec3(8, 0, 0));
    EXPECT_EQ(s.find("Camera")->position(), engine::Vec3(4, 5, 6));
    EXPECT_TRUE(s.find("E1")->activeSelf());
    tw.advance(0.25);
    // 200 seconds written as minutes and seconds. The text was empty in the scene data, so the
    // clock must have received its Timetxt reference.
    EXPECT_EQ(s.find("Txt")->getComponent<engine::Text>()->text, "03:20");
}

}  // namespace
}  // namespace flow_test
