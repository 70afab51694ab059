#include <gtest/gtest.h>

#include "GameplayFixture.h"

namespace flow_test {
namespace {

enum class Sky { City, Offroad };

struct SetupCase {
    int level;  // MenuManager.levelNumber
    int bus;    // MenuManager.carSelected
    int playedLevel;
    int playedBus;
    Sky sky;
    bool city;
    bool offRoad;
    int extra;  // which of extra1..extra3 is shown
    bool rating;
    bool secobj;
    bool corrected;  // the choice cannot be played and is replaced
};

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

void expectPose(const SceneObject& o, const engine::Vec3& position, const engine::Vec3& angles) {
    const engine::Vec3 p = o.position();
    EXPECT_NEAR(p.x, position.x, 1e-4f);
    EXPECT_NEAR(p.y, position.y, 1e-4f);
    EXPECT_NEAR(p.z, position.z, 1e-4f);
    const engine::Quat want = engine::quatFromEuler(angles);
    EXPECT_NEAR(std::abs(glm::dot(o.rotation(), want)), 1.0f, 1e-5f) << o.name();
}

class LevelSetup : public GameplayTest {};

TEST_F(LevelSetup, FollowsTheLevelNumberAndBus) {
    for (const SetupCase& c : kSetupCases) {
        for (bool authored : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " bus " + std::to_string(c.bus) +
                         (authored ? ", scenery authored active" : ", scenery authored inactive"));
            sceneryAuthoredActive = authored;
            world().setTimeScale(0.0f);
            world().setListenerVolume(0.2f);
            tw.log().clear();
            game::MenuManager::levelNumber = c.level;
            game::MenuManager::carSelected = c.bus;
            ASSERT_TRUE(world().loadIndexNow(kGameplayIndex));

            // Created, not yet started.
            EXPECT_TRUE(g.gameObj->activeSelf());
            EXPECT_EQ(g.secobj->activeSelf(), c.secobj);
            EXPECT_EQ(g.gpm->player.get(), nullptr);

            tw.step();
            EXPECT_EQ(world().scene().skybox, c.sky == Sky::City ? skyCity : skyOffroad);
            EXPECT_EQ(g.city->activeSelf(), c.city);
            EXPECT_EQ(g.offRoad->activeSelf(), c.offRoad);
            for (int e = 1; e <= 3; ++e)
                EXPECT_EQ(g.extra[e - 1]->activeSelf(), e == c.extra) << "extra" << e;
            EXPECT_EQ(g.ratePanel->activeSelf(), c.rating);
            EXPECT_TRUE(g.gameObj->activeSelf());
            EXPECT_EQ(g.secobj->activeSelf(), c.secobj);
            for (int l = 1; l <= 20; ++l)
                EXPECT_EQ(g.levels[l - 1]->activeSelf(), l == c.playedLevel) << "level " << l;
            for (int b = 0; b < 6; ++b) EXPECT_EQ(g.buses[b]->activeSelf(), b == c.playedBus) << "bus " << b;

            ASSERT_EQ(g.gpm->player.get(), g.buses[c.playedBus]);
            expectPose(*g.buses[c.playedBus], startMarkerPosition(c.playedLevel),
                       startMarkerAngles(c.playedLevel));
            expectPose(*g.camera, levelRootPosition(c.playedLevel), levelRootAngles(c.playedLevel));

            EXPECT_EQ(world().timeScale(), 1.0f);
            EXPECT_EQ(world().listenerVolume(), 1.0f);
            EXPECT_EQ(g.music->timesPlayed(), 0) << "the music is never started by the set-up";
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
        play(7);
        ASSERT_TRUE(g.ratePanel->activeSelf());
        ASSERT_TRUE(engine::callOperation(*g.gpm, answer, engine::Arg{}));
        EXPECT_FALSE(g.ratePanel->activeSelf());
        EXPECT_TRUE(tw.browser().opened.empty()) << "neither answer opens a page";
    }
}

TEST_F(LevelSetup, EveryPartIsRegisteredUnderItsOwnName) {
    const engine::ClassInfo* gpm = engine::Registry::instance().find("GamePlayManager");
    ASSERT_NE(gpm, nullptr);
    const std::vector<std::string> fields = {
        "gameObj",       "player",        "gameplayPanel", "failPanel",     "city",   "offRoad",
        "mainCamera",    "extra1",        "extra2",        "extra3",        "levels", "buses",
        "startposition", "skyboxOffroad", "skyboxCity",    "gamePlayMusic", "temp",   "Loadingpause",
        "pausepenal",    "ratepenal",     "secobj"};
    ASSERT_EQ(gpm->fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(gpm->fields[i].name, fields[i]);
    for (const char* op :
         {"Pause", "PauseAds", "Resume", "Restart", "Next", "Home", "Rate", "Noo", "changeSound"}) {
        ASSERT_NE(gpm->operation(op), nullptr) << op;
        EXPECT_EQ(gpm->operation(op)->arg, engine::ArgType::None) << op;
    }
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
    EXPECT_TRUE(timer->operations.empty());
    EXPECT_NE(engine::Registry::instance().findStatic("Timer.GameOverChecker"), nullptr);
    EXPECT_NE(engine::Registry::instance().findStatic("Timer.stop"), nullptr);
}

}  // namespace
}  // namespace flow_test
