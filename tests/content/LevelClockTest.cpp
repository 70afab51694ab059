// The level clock of the real gameplay scene, in real physics, at the frame
// rates of slow and fast screens: a minute and a half into level 1 and near
// the end of level 14 it shows what its timeline says, changing in the first
// frame that reaches the due time.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "ContentWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "flow/Timer.h"
#include "support/Frames.h"

using content_testing::ContentWorld;

namespace {

struct ClockCase {
    int level;
    int fps;
    int shows;  // the display due: v at 0.25 + (T - v) s
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << "level " << c.level << " at " << c.fps << " fps, due to show " << c.shows << " s";
}

std::string clockText(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

class RealLevelClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(RealLevelClock, ShowsItsTimelineToTheFrame) {
    const ClockCase c = GetParam();
    ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    w.world().setPhysics(engine::makePhysics(w.world()));
    engine::Registry::instance().findStatic("MenuManager.levelNumber")->set(c.level);
    ASSERT_TRUE(w.world().loadNow("GamePlay_kestrow")) << ::testing::PrintToString(w.problems());
    testing_support::Frames frames(c.fps);
    w.step(1, frames.next());  // the scene starts: the clock counts from here
    const std::int64_t start = w.world().timeNs();
    const engine::Text& display = *w.at("Level Clock").getComponent<game::Timer>()->Timetxt;

    const int T = game::Timer::secondsFor(c.level);
    const std::int64_t due = start + engine::World::toNs(0.25 + (T - c.shows));
    std::string before;
    while (w.world().timeNs() < due) {
        before = display.text;
        w.step(1, frames.next());
    }
    EXPECT_EQ(before, clockText(c.shows + 1)) << "in the frame before the display was due";
    EXPECT_EQ(display.text, clockText(c.shows)) << "in the first frame that reached it";
    EXPECT_EQ(game::Timer::GameOverChecker, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RealLevelClock,
                         ::testing::Values(ClockCase{1, 30, 90}, ClockCase{1, 144, 90}, ClockCase{14, 30, 9},
                                           ClockCase{14, 144, 9}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "At" +
                                    std::to_string(info.param.fps) + "fps";
                         });

}  // namespace
