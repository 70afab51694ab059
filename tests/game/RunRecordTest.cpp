// The run record on the real levels: a run begins with its level's scene,
// however it was started, and ends once, with the first frame that shows how.
#include <gtest/gtest.h>

#include <vector>

#include "content/ContentWorld.h"
#include "flow/Timer.h"
#include "game/App.h"
#include "game/LevelStart.h"
#include "game/RunRecord.h"
#include "traffic/TrafficLight.h"

namespace {

using game::RunMode;
using game::RunOutcome;
using game::RunRecord;

// Follows run records from the start of a level to its end, through the live record of the app and
// the copies its end callback hands over. The callback is registered before a level is started, so
// ended holds each finished run in order. The tests start a level, step some frames, trigger an
// ending by hand instead of driving to it, then step again so that the app can notice. The frames
// after the trigger matter, since the record is brought up to date by stepping.
struct Runs {
    content_testing::ContentWorld w;
    game::App app{w.world()};
    std::vector<RunRecord> ended;
    Runs() {
        // The callback keeps this, so a Runs has to stay where it was built: a copied or moved one
        // would leave the callback filling the old object's list.
        app.runs().onRunEnded([this](const RunRecord& r) { ended.push_back(r); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.step({}, testing_support::TestWorld::kFrame);
    }
};

// Returns the first Timer in scene order, active or not, or null when the scene has none.
game::Timer* levelClock(engine::World& world) {
    for (const auto& o : world.scene().objects())
        if (auto* t = o->getComponent<game::Timer>()) return t;
    return nullptr;
}

TEST(RunRecord, ABusLevelRunsUntilItIsCompletedOrItsClockRunsOutAndEndsOnce) {
    for (const RunOutcome outcome : {RunOutcome::Completed, RunOutcome::TimeUp}) {
        Runs r;
        std::string error;
        ASSERT_TRUE(game::startBusLevel(r.w.world(), 3, 1, error)) << error;
        r.frames(30);
        const RunRecord& run = r.app.run();
        EXPECT_EQ(run.mode, RunMode::Bus);
        EXPECT_EQ(run.level, 3);
        EXPECT_EQ(run.vehicle, 1);
        EXPECT_EQ(run.outcome, RunOutcome::Playing);
        EXPECT_EQ(run.clockSeconds, game::Timer::secondsFor(3)) << "the level clock as shown";
        EXPECT_EQ(run.stopsServed, 0);
        EXPECT_TRUE(r.ended.empty());

        if (outcome == RunOutcome::Completed) {
            // GameOverChecker is static and belongs to no one level, so it can be set without
            // finding an object.
            game::Timer::GameOverChecker = 2;  // as the last drop-off signals it
        } else {
            game::Timer* clock = levelClock(r.w.world());
            ASSERT_NE(clock, nullptr);
            clock->TimeCounter = 0;  // the last second of the countdown
        }
        // Enough frames for either ending to show, and many beyond it, so that an ending reported
        // again on later frames would make the list longer than one.
        r.frames(200);
        ASSERT_EQ(r.ended.size(), 1u) << game::outcomeText(run);
        EXPECT_EQ(r.ended[0].outcome, outcome);
        EXPECT_EQ(r.ended[0].level, 3);
        EXPECT_GT(r.ended[0].endedAt, r.ended[0].startedAt);
    }
}

TEST(RunRecord, AFreeDriveFailureEndsTheRunAndARestartBeginsANewOne) {
    Runs r;
    std::string error;
    ASSERT_TRUE(game::startFreeDriveLevel(r.w.world(), 2, 0, error)) << error;
    r.frames(10);
    EXPECT_EQ(r.app.run().mode, RunMode::FreeDrive);
    EXPECT_EQ(r.app.run().level, 2);
    EXPECT_EQ(r.app.run().stopsServed, 0);
    // Showing the panel is itself the signal here; no vehicle has to reach a zone.
    r.w.at("Level Failed").setActive(true);
    r.frames(2);
    ASSERT_EQ(r.ended.size(), 1u);
    EXPECT_EQ(game::outcomeText(r.ended[0]), "a failure zone");

    // Started again in the same world with the same app, so ended keeps the first run and the
    // second is found at index 1.
    ASSERT_TRUE(game::startFreeDriveLevel(r.w.world(), 2, 0, error)) << error;
    r.frames(2);
    EXPECT_EQ(r.app.run().outcome, RunOutcome::Playing) << "a new run";
    r.w.at("Levels/Level 2/Level Complete").setActive(true);
    r.frames(1);
    ASSERT_EQ(r.ended.size(), 2u);
    EXPECT_EQ(r.ended[1].outcome, RunOutcome::Completed);
}

// The red lights run are those of the level in play; a city level has lights,
// an off-road one none.
TEST(RunRecord, CountsTheRedLightsOfTheLevelInPlay) {
    for (const int level : {1, 11}) {
        Runs r;
        std::string error;
        ASSERT_TRUE(game::startBusLevel(r.w.world(), level, 0, error)) << error;
        r.frames(30);
        // One scene holds the lights of several levels. Being active in the hierarchy is what
        // marks a light as belonging to the level in play.
        std::vector<game::TrafficLight*> mine, others;
        for (const auto& o : r.w.world().scene().objects())
            if (auto* light = o->getComponent<game::TrafficLight>())
                (o->activeInHierarchy() ? mine : others).push_back(light);
        EXPECT_EQ(mine.empty(), level > 10) << "level " << level;
        EXPECT_FALSE(others.empty());
        EXPECT_EQ(r.app.run().redLightsRun, 0);
        // The lights of other levels get a count too, so including even one of them would push the
        // total past what is expected.
        for (game::TrafficLight* light : others) light->redLightsRun = 3;
        // Counts alternate 1, 2, 1, 2, so the sum differs from the number of lights once there are
        // two: five lights give 1+2+1+2+1 = 7. With no lights in play the expected sum is 0,
        // though the others hold 3 each.
        for (std::size_t k = 0; k < mine.size(); ++k) mine[k]->redLightsRun = static_cast<int>(k % 2) + 1;
        r.frames(1);
        int expected = 0;
        for (std::size_t k = 0; k < mine.size(); ++k) expected += static_cast<int>(k % 2) + 1;
        EXPECT_EQ(r.app.run().redLightsRun, expected) << "level " << level;
    }
}

TEST(RunRecord, ABusLevelFailsOnlyByTheBusBeingLost) {
    Runs r;
    std::string error;
    ASSERT_TRUE(game::startBusLevel(r.w.world(), 1, 0, error)) << error;
    r.frames(10);
    r.w.at("Gameplay UI/Level Failed").setActive(true);
    r.frames(1);
    ASSERT_EQ(r.ended.size(), 1u);
    EXPECT_EQ(r.ended[0].outcome, RunOutcome::Failed);
    // The same kind of failure is worded differently by mode: free drive says "a failure zone", a
    // bus level says this.
    EXPECT_EQ(game::outcomeText(r.ended[0]), "the bus was lost");
}

TEST(RunRecord, MenusAreNoRun) {
    Runs r;
    ASSERT_TRUE(r.w.world().loadIndexNow(0));
    // Many frames in the menu, so that a run begun late, or begun and ended again, would still be
    // seen.
    r.frames(120);
    EXPECT_EQ(r.app.run().mode, RunMode::None);
    EXPECT_TRUE(r.ended.empty());
}

}  // namespace
