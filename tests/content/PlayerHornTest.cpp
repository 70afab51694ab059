// The player's horn among the traffic, on the real levels. A traffic car's
// horn is its own warning to the bus as it stops for it: no car stops, waits
// or drives on for a horn it hears, only for what is in its zone. The player's
// horn counts the same: heard, and no car's stop or go changes by it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/App.h"
#include "game/DrivingSounds.h"
#include "game/LevelStart.h"
#include "tools/Autopilot.h"
#include "tools/StateDump.h"
#include "traffic/NewTraffic.h"
#include "traffic/RotateTyre.h"

namespace {

// What a traffic car does, as NewTraffic leaves it: its mover's speed, its
// wheels' spinners, how often it has sounded its own horn.
struct CarState {
    float speed = 0.0f;
    std::vector<bool> spinning;
    int horns = 0;
    friend bool operator==(const CarState&, const CarState&) = default;
};

std::map<std::string, CarState> traffic(engine::World& world) {
    std::map<std::string, CarState> out;
    for (const auto& o : world.scene().objects()) {
        const auto* zone = o->getComponent<game::NewTraffic>();
        if (!zone || !o->activeInHierarchy() || !o->parent()) continue;
        CarState car;
        if (const auto* mover = o->parent()->getComponent<engine::PathMover>()) car.speed = mover->speed;
        for (const game::RotateTyre* t : o->getComponentsInChildren<game::RotateTyre>())
            car.spinning.push_back(t->enabled());
        if (zone->hornSound) car.horns = zone->hornSound->timesPlayed();
        out[o->path()] = car;
    }
    return out;
}

class Drive {
  public:
    explicit Drive(int level) {
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        EXPECT_TRUE(game::startBusLevel(w.world(), level, 0, error)) << error;
        pilot.emplace(w.world());
    }
    void frame(bool horn) {
        pilot->drive(input);
        input.hold(engine::Action::Horn, horn);
        // A press as well as the hold, as the key gives going down.
        if (horn && !honking_) input.press(engine::Action::Horn);
        honking_ = horn;
        app.step(input, testing_support::TestWorld::kFrame);
        input.spendPresses();
    }
    bool hornHeard() {
        const auto* v = w.sound().loopPlaying(game::DrivingSounds::kHorn);
        return v && v->volume > 0.0f;
    }

    content_testing::ContentWorld w;
    game::App app{w.world()};
    std::optional<tools::Autopilot> pilot;
    engine::InputFrame input;

  private:
    bool honking_ = false;
};

// The autopilot drives each level twice, once honking in bursts all the way
// (the bus comes up behind cars and cars come up behind the bus at its
// stations), once in silence: every car stops, waits and goes on the same
// frames, honks at the bus as often, and the whole game state agrees all
// the way.
TEST(PlayerHorn, TrafficStopsAndGoesAsItWouldWithoutIt) {
    // A city level and an off-road one, each long enough for cars to stop by the bus.
    const struct {
        int level;
        int seconds;
    } runs[] = {{1, 25}, {11, 40}};
    for (const auto& [level, seconds] : runs) {
        Drive quiet(level), honking(level);
        int heard = 0, stoppedCarFrames = 0, carHorns = 0;
        const int frames = 60 * seconds;
        for (int f = 0; f < frames; ++f) {
            // Half a second on, half a second off, from the first second.
            const bool horn = f >= 60 && (f / 30) % 2 == 0;
            quiet.frame(false);
            honking.frame(horn);
            heard += honking.hornHeard() ? 1 : 0;
            ASSERT_FALSE(quiet.hornHeard()) << "level " << level << " frame " << f;
            const auto cars = traffic(honking.w.world());
            ASSERT_EQ(cars, traffic(quiet.w.world())) << "level " << level << " frame " << f;
            // The whole state once a second and at the end: a digest costs more than
            // a frame under the sanitizers, and a drift once started stays.
            if (f % 60 == 0 || f == frames - 1) {
                ASSERT_EQ(tools::stateHash(honking.w.world()), tools::stateHash(quiet.w.world()))
                    << "level " << level << " frame " << f;
            }
            for (const auto& [path, car] : cars) {
                stoppedCarFrames += car.speed == 0.0f ? 1 : 0;
                if (f == frames - 1) carHorns += car.horns;
            }
        }
        EXPECT_FALSE(traffic(honking.w.world()).empty()) << "level " << level;
        // The horn was heard while held, and the cars had stops to keep.
        EXPECT_GT(heard, frames / 3) << "level " << level;
        EXPECT_GT(stoppedCarFrames, 0) << "level " << level;
        if (level == 1) {
            EXPECT_GT(carHorns, 0) << "no car honked at the bus on level 1";
        }
    }
}

}  // namespace
