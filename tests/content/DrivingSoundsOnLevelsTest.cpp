// The driving sounds on the real levels, through the app step, with the
// autopilot at the wheel in real physics and a recording sound output.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/ContentWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "freedrive/rainmanage.h"
#include "game/App.h"
#include "game/DrivingSounds.h"
#include "game/LevelStart.h"
#include "game/StationHold.h"
#include "passengers/PassengersController.h"
#include "tools/Autopilot.h"

namespace {

using game::DrivingSounds;

class Drive {
  public:
    Drive(bool bus, int level) {
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        const bool started = bus ? game::startBusLevel(w.world(), level, 0, error)
                                 : game::startFreeDriveLevel(w.world(), level, 0, error);
        EXPECT_TRUE(started) << error;
        pilot.emplace(w.world());
    }
    void frame() {
        pilot->drive(input);
        app.step(input, testing_support::TestWorld::kFrame);
        input.spendPresses();
    }
    const testing_support::SoundRecorder& heard() { return w.sound(); }

    content_testing::ContentWorld w;
    game::App app{w.world()};
    std::optional<tools::Autopilot> pilot;
    engine::InputFrame input;
};

// The shown bus's announcer, found once the level is on.
const engine::AudioSource* announcer(engine::World& world) {
    for (const auto& o : world.scene().objects())
        if (const auto* c = o->getComponent<game::PassengersController>(); c && o->activeInHierarchy())
            return c->thanxSound.get();
    return nullptr;
}

// Level 1 up to the end of its second station: the diesel and the city all
// the way, the brakes and both door movements once a stop, and every
// announcement heard over an engine pushed down under it.
TEST(DrivingSoundsOnLevels, ABusRouteInTheCity) {
    Drive d(true, 1);
    game::StationHoldTracker tracker;
    int stops = 0, announcedFrames = 0, duckedFrames = 0;
    bool atStation = false;
    float engineBefore = 0.0f;
    for (int f = 0; f < 60 * 200 && stops < 2; ++f) {
        const float engineWas = d.heard().loopPlaying(DrivingSounds::kBusEngine)
                                    ? d.heard().loopPlaying(DrivingSounds::kBusEngine)->volume
                                    : 0.0f;
        d.frame();
        const game::HoldPhase phase = tracker.observe(d.w.world()).phase;
        const bool station = phase == game::HoldPhase::Boarding || phase == game::HoldPhase::Alighting ||
                             phase == game::HoldPhase::DoorsClosing;
        if (!station && atStation) ++stops;
        atStation = station;
        if (f < 60) continue;  // the engine fades in as the level starts
        ASSERT_TRUE(d.heard().loopPlaying(DrivingSounds::kBusEngine)) << "frame " << f;
        ASSERT_TRUE(d.heard().loopPlaying(DrivingSounds::kCity)) << "frame " << f;
        ASSERT_FALSE(d.heard().loopPlaying(DrivingSounds::kBirds));
        ASSERT_FALSE(d.heard().loopPlaying(DrivingSounds::kRain));
        const engine::AudioSource* voice = announcer(d.w.world());
        ASSERT_NE(voice, nullptr);
        if (voice->isPlaying()) {
            if (announcedFrames == 0) engineBefore = engineWas;
            ++announcedFrames;
            if (announcedFrames > 30) {
                ++duckedFrames;
                EXPECT_LT(d.heard().loopPlaying(DrivingSounds::kBusEngine)->volume, engineBefore * 0.5f)
                    << "frame " << f;
            }
        } else {
            announcedFrames = 0;
        }
    }
    ASSERT_EQ(stops, 2) << "the autopilot did not get through two stations";
    EXPECT_GT(duckedFrames, 60) << "no announcement was heard";
    EXPECT_EQ(d.heard().started(DrivingSounds::kAirBrake), 2);
    EXPECT_EQ(d.heard().started(DrivingSounds::kDoorOpen), 2);
    EXPECT_EQ(d.heard().started(DrivingSounds::kDoorClose), 2);
    EXPECT_EQ(d.heard().started(DrivingSounds::kSqueal), 0) << "the autopilot drives gently";
}

TEST(DrivingSoundsOnLevels, OffRoadTheBirdsSing) {
    Drive d(true, 11);
    for (int f = 0; f < 60 * 5; ++f) d.frame();
    EXPECT_TRUE(d.heard().loopPlaying(DrivingSounds::kBirds));
    EXPECT_FALSE(d.heard().loopPlaying(DrivingSounds::kCity));
    EXPECT_TRUE(d.heard().loopPlaying(DrivingSounds::kBusEngine));
}

// Free drive in a dry level, a wet one and one whose rain a zone on the route
// switches: the rain is heard exactly while the rain is shown (give or take
// its fade), over the open country and a car's engine.
class RainOnFreeDrive : public testing::TestWithParam<int> {};

TEST_P(RainOnFreeDrive, RainIsHeardWhileItRains) {
    Drive d(false, GetParam());
    const engine::SceneObject* rain = nullptr;
    for (const auto& o : d.w.world().scene().objects())
        if (o->getComponent<game::rainmanage>()) rain = o.get();
    ASSERT_NE(rain, nullptr);
    int sameFor = 0, wetFrames = 0;
    bool wasRaining = false;
    for (int f = 0; f < 60 * 60; ++f) {
        d.frame();
        const bool raining = rain->activeInHierarchy();
        sameFor = raining == wasRaining ? sameFor + 1 : 0;
        wasRaining = raining;
        wetFrames += raining;
        if (sameFor < 120) continue;  // fading in or out
        ASSERT_EQ(d.heard().loopPlaying(DrivingSounds::kRain) != nullptr, raining) << "frame " << f;
        ASSERT_TRUE(d.heard().loopPlaying(DrivingSounds::kMeadow)) << "frame " << f;
        ASSERT_TRUE(d.heard().loopPlaying(DrivingSounds::kCarEngine)) << "frame " << f;
    }
    if (GetParam() == 1) {
        EXPECT_EQ(wetFrames, 0);
    }
    if (GetParam() == 4) {
        EXPECT_GT(wetFrames, 60 * 50);
    }
    if (GetParam() == 5) {
        EXPECT_GT(wetFrames, 0) << "the rain never fell";
        EXPECT_LT(wetFrames, 60 * 60) << "the zone never switched the rain";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RainOnFreeDrive, testing::Values(1, 4, 5));

}  // namespace
