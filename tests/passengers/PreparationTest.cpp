/*
 * Checks the passengers' preparation against a table of 20 levels and against the clock. The table
 * test plays three pick-up stations in a row and compares, as text, which slots are shown and
 * which walk. The timing test records the frame in which each preparation step first shows its
 * effect. The remaining tests cover how traffic is split between two paths and what still runs for
 * levels the table lacks.
 */
#include <gtest/gtest.h>

#include "BusRig.h"

using bus_rig::Options;
using bus_rig::Rig;
using engine::SceneObject;

namespace {

// Merges groups into the comma-separated form the rig's slot lists use, so {0,1} and {2,3} become
// "0,1,2,3" and empty groups give "". Sorting makes the result independent of the order of the
// groups.
std::string join(const std::vector<std::vector<int>>& groups) {
    std::vector<int> all;
    for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
    std::sort(all.begin(), all.end());
    std::string out;
    for (int s : all) out += (out.empty() ? "" : ",") + std::to_string(s);
    return out;
}

// One level: count is the number of passengers and equals the sizes of the three groups added up,
// as in level 8 with 2 + 2 + 1 = 5. An empty group stands for a station that boards nobody.
struct PlanRow {
    int level;
    int count;
    std::vector<int> first, second, third;
};

// The level table as the game's designers wrote it.
const std::vector<PlanRow> kPlan = {
    {1, 2, {0, 1}, {}, {}},
    {2, 3, {0, 1, 2}, {}, {}},
    {3, 3, {0, 1, 2}, {}, {}},
    {4, 4, {0, 1}, {2, 3}, {}},
    {5, 4, {0, 1}, {2, 3}, {}},
    {6, 5, {0, 1, 2}, {3, 4}, {}},
    {7, 6, {0, 1}, {2, 3}, {4, 5}},
    {8, 5, {0, 1}, {2, 3}, {4}},
    {9, 6, {0, 1}, {2, 3}, {4, 5}},
    {10, 8, {0, 1, 2}, {3, 4}, {5, 6, 7}},
    {11, 2, {0, 1}, {}, {}},
    {12, 3, {0, 1, 2}, {}, {}},
    {13, 3, {0, 1, 2}, {}, {}},
    {14, 4, {0, 1}, {2, 3}, {}},
    {15, 4, {0, 1}, {2, 3}, {}},
    {16, 4, {0, 1}, {2, 3}, {}},
    {17, 6, {0, 1, 2}, {3, 4, 5}, {}},
    {18, 8, {0, 1, 2}, {3, 4}, {5, 6, 7}},
    {19, 9, {0, 1, 2}, {3, 4, 5}, {6, 7, 8}},
    {20, 9, {0, 1, 2}, {3, 4, 5}, {6, 7, 8}},
};

void PrintTo(const PlanRow& r, std::ostream* os) {
    *os << "level " << r.level;
}

class PassengerPlanTest : public ::testing::TestWithParam<PlanRow> {};

// Every level boards its three groups at the three pick-up stations; one
// tagged figure more than the level needs stays as the scene made it.
TEST_P(PassengerPlanTest, PreparesAndBoardsTheLevelsGroups) {
    const PlanRow& row = GetParam();
    Rig r(Options{.level = row.level, .walkers = row.count + 1});
    r.start();
    r.runToPrepared(2.0);
    // Limits a slot query to the level's own passengers. The bound is tested first, so the
    // predicate never runs for the spare walker at index row.count, which stays shown and would
    // otherwise turn up in the lists.
    auto among = [&](auto pred) { return r.slotsWhere([&](int i) { return i < row.count && pred(i); }); };
    auto shown = [&] { return among([&](int i) { return r.walkers[i]->activeSelf(); }); };
    auto walking = [&] { return among([&](int i) { return r.walkerAnimator(i).getBool("Walk"); }); };

    ASSERT_EQ(r.pc->passengers.size(), row.count);
    for (int i = 0; i < row.count; ++i) {
        EXPECT_EQ(r.pc->passengers[i].get(), r.walkers[i]) << "slot " << i;
        EXPECT_EQ(r.pc->passengerAnimators[i].get(), &r.walkerAnimator(i)) << "slot " << i;
    }
    EXPECT_EQ(r.pc->counter, static_cast<int>(row.first.size()));
    EXPECT_EQ(shown(), join({row.first}));
    EXPECT_EQ(walking(), "");
    SceneObject* spare = r.walkers.back();
    EXPECT_TRUE(spare->activeSelf());
    EXPECT_TRUE(spare->getComponent<engine::Animator>()->enabled());

    r.enter("Pickup");
    r.tw.advance(1.0);
    EXPECT_EQ(walking(), join({row.first})) << "first pick-up";
    // At 22 s after the entry the second group has to be visible; the further 2 s below let the
    // station finish before the next zone is entered.
    r.tw.advance(21.0);
    EXPECT_EQ(shown(), join({row.first, row.second})) << "second group shown after the first pick-up";
    r.tw.advance(2.0);

    r.enter("Pick_2");
    r.tw.advance(0.7);
    EXPECT_EQ(walking(), join({row.first, row.second})) << "second pick-up";
    // Lands one 60 Hz frame past 20.7 s after entering Pick_2, when the third group must be
    // visible.
    r.tw.advance(20.0 + 1.0 / 60.0);
    EXPECT_EQ(shown(), join({row.first, row.second, row.third}))
        << "third group shown after the second pick-up";
    r.tw.advance(2.0);

    r.enter("Pick_3");
    r.tw.advance(1.0);
    // The Walk flag stays set on figures that boarded earlier, so each station's expected list
    // adds its group to the ones before.
    EXPECT_EQ(walking(), join({row.first, row.second, row.third})) << "third pick-up";
    EXPECT_FALSE(spare->getComponent<engine::Animator>()->getBool("Walk"));
}

INSTANTIATE_TEST_SUITE_P(AllLevels, PassengerPlanTest, ::testing::ValuesIn(kPlan),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Preparation runs on its own clock from the controller's start: found at
// 0.75 s, hidden at 1.25 s, first group shown still at 2.0 s; the walking
// paths and the traffic at 1.0 s.
TEST(Preparation, HappensAtItsTimes) {
    Rig r(Options{.level = 19, .vehicles = 2});
    r.start();
    std::map<std::string, long long> firstSeen;
    auto note = [&](const std::string& what, bool now) {
        if (now && !firstSeen.count(what)) firstSeen[what] = r.tw.world().frameCount() - r.startFrame;
    };
    std::vector<engine::Vec3> scenePositions;
    for (auto* w : r.walkers) scenePositions.push_back(w->position());
    // Conditions are noted before each step, so frame 45 means that 45 frames had run: 45 / 60 =
    // 0.75 s.
    for (int f = 0; f < 3 * 60; ++f) {
        note("found", r.pc->passengers.size() == 9 && r.pc->passengers[8].get() != nullptr);
        note("hidden", r.shown().empty());
        note("first group shown", r.shown() == "0,1,2");
        note("paths", r.pc->passengersPath.size() == 9);
        note("traffic", r.vehicles[0]->getComponent<engine::PathMover>()->moving());
        r.tw.step();
    }
    const std::map<std::string, long long> expected = {
        {"found", 45}, {"hidden", 75}, {"first group shown", 120}, {"paths", 60}, {"traffic", 60}};
    // A step that never happened has no entry, so the map comparison catches it as well as a wrong
    // frame.
    EXPECT_EQ(firstSeen, expected);

    // The first group is switched on and has its paths, yet does not move: walking waits for the
    // station.
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(r.walkers[s]->position(), scenePositions[s]) << "slot " << s << " stands still";
        EXPECT_TRUE(r.walkerAnimator(s).enabled());
        EXPECT_TRUE(r.walkerMover(s).enabled());
        EXPECT_FALSE(r.walkerMover(s).moving());
        EXPECT_EQ(r.walkerMover(s).path.get(),
                  r.pathManagerPassengers->child(s)->getComponent<engine::Path>());
    }
    for (int s = 3; s < 9; ++s) {
        EXPECT_FALSE(r.walkers[s]->activeSelf());
        EXPECT_FALSE(r.walkerAnimator(s).enabled()) << "slot " << s;
        EXPECT_FALSE(r.walkerMover(s).enabled()) << "slot " << s;
    }
}

TEST(Preparation, TrafficVehiclesZeroToFourTakeTheFirstPath) {
    Rig r(Options{.level = 3, .vehicles = 12});
    r.start();
    // One frame short of 1.0 s, to prove that traffic does not start early.
    r.tw.step(59);
    for (auto* v : r.vehicles) EXPECT_FALSE(v->getComponent<engine::PathMover>()->moving());
    r.tw.step(1);
    auto* first = r.pathManager->child(0)->getComponent<engine::Path>();
    auto* second = r.pathManager->child(1)->getComponent<engine::Path>();
    EXPECT_EQ(r.pc->pathManager.get(), r.pathManager);
    EXPECT_EQ(r.pc->path_1.get(), first);
    EXPECT_EQ(r.pc->path_2.get(), second);
    for (int i = 0; i < 12; ++i) {
        auto* m = r.vehicles[static_cast<std::size_t>(i)]->getComponent<engine::PathMover>();
        EXPECT_EQ(m->path.get(), i <= 4 ? first : second) << "vehicle " << i;
        EXPECT_TRUE(m->moving()) << "vehicle " << i;
    }
}

class OutsideThePlan : public ::testing::TestWithParam<int> {};

TEST_P(OutsideThePlan, StartsTrafficAndTakesTheThankYouClipButNoPassengers) {
    Rig r(Options{.level = GetParam(), .walkers = 3, .vehicles = 1});
    r.start();
    // Tested before any time has passed, since the clip is taken at the start and not by the timed
    // preparation.
    EXPECT_EQ(r.pc->thnxN.get(), r.tw.world().assets().clip("thanks"));
    r.runToPrepared(3.0);
    EXPECT_EQ(r.pc->passengers.size(), 0);
    EXPECT_EQ(r.pc->counter, 0);
    EXPECT_EQ(r.shown(), "0,1,2") << "the scene's figures stay as authored";
    EXPECT_TRUE(r.vehicles[0]->getComponent<engine::PathMover>()->moving());
    EXPECT_EQ(r.pc->passengersPath.size(), 3);
}

// 0 and 21 sit right next to the table's range of 1 to 20; -4 and 100 lie far from it.
INSTANTIATE_TEST_SUITE_P(Levels, OutsideThePlan, ::testing::Values(0, 21, -4, 100));

}  // namespace
