/*
 * Runs the bus controller in scenes where something is missing or out of range, and checks that
 * only the actions depending on it are skipped. A table row builds a rig, damages it before the
 * start, lets the preparation run, then sends the bus into zero or more zones. The controller's
 * log lines are compared, in order, with the row's list, and the row's last function looks for
 * what had to happen regardless. The damage comes before the start because the preparation looks
 * objects up by tag and keeps what it finds.
 */
#include <gtest/gtest.h>

#include "BusRig.h"

using bus_rig::Options;
using bus_rig::Rig;
using engine::SceneObject;

namespace {

// Each case breaks the scene in one way and names the skipped actions it
// expects, each with one log line; everything else of the route still runs.
struct BrokenScene {
    // Also becomes the test's suffix, so it must be unique and use only letters, digits and
    // underscores.
    std::string name;
    // Handed to the rig's constructor, so a row can break the scene by counts alone, such as one
    // walker where level 1 boards two.
    Options options;
    std::function<void(Rig&)> breakIt;  // before the scene starts
    std::vector<std::string> zones;     // entered one after another, 30 s apart
    std::vector<std::string> skipped;   // one line each, in log order
    // May be null, like breakIt; both are tested before the call, since calling an empty
    // std::function throws.
    std::function<void(Rig&)> check;    // what still happened
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the struct's raw bytes.
void PrintTo(const BrokenScene& c, std::ostream* os) {
    *os << c.name;
}

// Keeps the controller's lines in log order and drops the rest. The prefix is cut off because the
// rows leave it out.
std::vector<std::string> skippedLines(Rig& r) {
    std::vector<std::string> out;
    for (const std::string& l : r.tw.log().lines()) {
        // The prefix is 31 characters long, which is the 31 added below; change both together, or
        // each result is cut at the wrong place.
        const auto at = l.find("PassengersController on 'Bus': ");
        if (at != std::string::npos) out.push_back(l.substr(at + 31));
    }
    return out;
}

class MissingSceneData : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(MissingSceneData, SkipsOnlyWhatItLacks) {
    const BrokenScene& c = GetParam();
    Rig r(c.options);
    if (c.breakIt) c.breakIt(r);
    r.start();
    r.runToPrepared(3.0);
    for (const std::string& z : c.zones) {
        r.enter(z);
        // 30 s outlasts a station's sequence, so the checks below see the bus after its release
        // and the next zone does not meet a sequence still running.
        r.tw.advance(30.0);
        EXPECT_FALSE(r.body->isKinematic()) << "the bus is released after " << z;
        EXPECT_EQ(r.camera(), "driving") << z;
        EXPECT_EQ(r.doors(), "closed") << z;
    }
    // Compares content, order and number, so an extra or repeated skip line fails as surely as a
    // missing one.
    EXPECT_EQ(skippedLines(r), c.skipped);
    if (c.check) c.check(r);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingSceneData,
    ::testing::Values(
        BrokenScene{"NoSecondPassenger",
                    Options{.level = 1, .walkers = 1},
                    nullptr,
                    {"Pickup"},
                    {"PassengersInit: passenger slot 1 skipped: no active object tagged \"Passenger_2\"",
                     "PassengersInit: hiding passenger slot 1 skipped: missing reference to a SceneObject",
                     "PassengersInit: showing passenger slot 1 skipped: missing reference to a SceneObject",
                     "walk of passenger slot 1 skipped: missing reference to a Animator"},
                    [](Rig& r) {
                        // The counter follows the size of the planned first group, so it is 2
                        // although only slot 0 has a figure.
                        EXPECT_EQ(r.pc->counter, 2);
                        EXPECT_EQ(r.walking(), "0");
                        EXPECT_EQ(r.voice->clip->name, "station_0");
                    }},
        BrokenScene{"PassengerWithoutMover",
                    Options{.level = 1},
                    [](Rig& r) {
                        // The second walker gives up its tag so that the lookup finds 'Bare'
                        // instead, which has the right tag but no Animator. The old figure is then
                        // unknown to the controller, which is why it is never hidden.
                        r.walkers[1]->setTag("Untagged");
                        r.tw.make("Bare").setTag("Passenger_2");
                    },
                    {},
                    {"PassengersInit: passenger slot 1 skipped: no Animator on 'Bare'",
                     "PassengersInit: hiding passenger slot 1 skipped: missing reference to a Animator",
                     "PassengersInit: showing passenger slot 1 skipped: missing reference to a Animator"},
                    [](Rig& r) { EXPECT_EQ(r.shown(), "0,1") << "the untagged figure stays as authored"; }},
        BrokenScene{"NoTrafficPaths",
                    Options{.level = 1, .vehicles = 2},
                    [](Rig& r) { r.pathManager->setTag("Untagged"); },
                    {},
                    {"StartInitial: traffic paths skipped: no active object tagged \"PathManager\"",
                     "StartInitial: traffic vehicle 0 skipped: missing reference to a Path",
                     "StartInitial: traffic vehicle 1 skipped: missing reference to a Path"},
                    [](Rig& r) {
                        EXPECT_FALSE(r.vehicles[0]->getComponent<engine::PathMover>()->moving());
                        EXPECT_EQ(r.pc->passengersPath.size(), 2) << "the walking paths are still collected";
                        EXPECT_EQ(r.shown(), "0,1");
                    }},
        BrokenScene{
            "OneTrafficPath",
            Options{.level = 1, .vehicles = 7},
            [](Rig& r) { r.pathManager->child(1)->setParent(nullptr); },
            {},
            {"StartInitial: path_2 skipped: 'TrafficPaths' has no child 1",
             "StartInitial: traffic vehicle 5 skipped: missing reference to a Path",
             "StartInitial: traffic vehicle 6 skipped: missing reference to a Path"},
            [](Rig& r) {
                // Vehicles 0 to 4 use the first path, which is still a child of the manager; 5 and
                // 6 need the detached second one and get a skip line each.
                for (int i = 0; i < 5; ++i)
                    EXPECT_TRUE(
                        r.vehicles[static_cast<std::size_t>(i)]->getComponent<engine::PathMover>()->moving());
            }},
        BrokenScene{"VehicleWithoutMover",
                    Options{.level = 1, .vehicles = 2},
                    [](Rig& r) { r.pc->trafficVehicles[0] = &r.tw.make("Statue"); },
                    {},
                    {"StartInitial: traffic vehicle 0 skipped: no PathMover on 'Statue'"},
                    [](Rig& r) { EXPECT_TRUE(r.vehicles[1]->getComponent<engine::PathMover>()->moving()); }},
        BrokenScene{
            "NoWalkingPaths",
            Options{.level = 1},
            [](Rig& r) { r.pathManagerPassengers->setTag("Untagged"); },
            {},
            {"StartInitial: passengers' paths skipped: no active object tagged \"PathManagerPassengers\"",
             "PassengersInit: showing passenger slot 0 skipped: index 0 outside an array of 0",
             "PassengersInit: showing passenger slot 1 skipped: index 1 outside an array of 0"},
            [](Rig& r) { EXPECT_EQ(r.shown(), ""); }},
        BrokenScene{"WalkingPathChildWithoutPath",
                    Options{.level = 1},
                    [](Rig& r) { r.tw.make("Signpost", r.pathManagerPassengers->child(0)->parent()); },
                    {},
                    {"StartInitial: path of passenger slot 2 skipped: no Path on 'PassengerPaths/Signpost'"},
                    [](Rig& r) { EXPECT_EQ(r.shown(), "0,1"); }},
        BrokenScene{"FiveSeatTriggers",
                    Options{.level = 1, .seatTriggers = 5},
                    nullptr,
                    {"Pickup"},
                    {"showing seat trigger 5 skipped: index 5 outside an array of 5",
                     "showing seat trigger 6 skipped: index 6 outside an array of 5",
                     "showing seat trigger 7 skipped: index 7 outside an array of 5",
                     "showing seat trigger 8 skipped: index 8 outside an array of 5",
                     "hiding seat trigger 5 skipped: index 5 outside an array of 5",
                     "hiding seat trigger 6 skipped: index 6 outside an array of 5",
                     "hiding seat trigger 7 skipped: index 7 outside an array of 5",
                     "hiding seat trigger 8 skipped: index 8 outside an array of 5"},
                    [](Rig& r) { EXPECT_EQ(r.seats(), "hidden"); }},
        BrokenScene{"ThreeAnnouncements",
                    Options{.level = 3, .stations = 3},
                    nullptr,
                    {"Pickup", "Drop"},
                    {"announcement 5 skipped: index 5 outside an array of 3"},
                    [](Rig& r) {
                        // On level 3 Pickup plays clip 2 and Drop asks for clip 5 of 3, so the
                        // voice keeps the clip of the earlier station.
                        EXPECT_EQ(r.voice->clip->name, "station_2");
                        EXPECT_TRUE(r.music->isPlaying()) << "the music still comes back";
                    }},
        BrokenScene{"DropTwoOnLevelOne",
                    Options{.level = 1},
                    nullptr,
                    {"Drop_2"},
                    {"alighting walk of passenger slot 2 skipped: index 2 outside an array of 2",
                     "alighting walk of passenger slot 3 skipped: index 3 outside an array of 2",
                     "hiding passenger slot 2 skipped: index 2 outside an array of 2",
                     "hiding passenger slot 3 skipped: index 3 outside an array of 2"},
                    [](Rig& r) { EXPECT_EQ(r.voice->clip->name, "station_4"); }},
        BrokenScene{"NoSecondAnchor",
                    Options{.level = 1},
                    [](Rig& r) { r.anchor2->setActive(false); },
                    {"Pickup", "Drop"},
                    {"camera anchor CamPos_2 skipped: no active object tagged \"CamPos_2\"",
                     "camera anchor CamPos_2 skipped: no active object tagged \"CamPos_2\""},
                    [](Rig& r) { EXPECT_EQ(r.otherCam->position(), r.anchor1->position()); }},
        BrokenScene{"NoDoorSound",
                    Options{.level = 1},
                    [](Rig& r) { r.pc->doorOpenSound = nullptr; },
                    {"Drop"},
                    {"door sound skipped: missing reference to a AudioSource",
                     "door sound skipped: missing reference to a AudioSource"},
                    nullptr},
        // Outside the plan the stations hold, open, close and release, with no passenger steps.
        BrokenScene{"LevelOutsideThePlan",
                    Options{.level = 0, .walkers = 2, .stations = 30},
                    nullptr,
                    {"Pickup", "Pick_2", "Pick_3", "Drop", "Drop_2", "Drop_3"},
                    {"announcement -1 skipped: index -1 outside an array of 30"},
                    [](Rig& r) {
                        // Level 0 has no groups, so six stations pass without a figure walking or
                        // being hidden. Pickup asks for clip -1, one below the level number as on
                        // levels 1 and 3, and is the only announcement out of range.
                        EXPECT_EQ(r.walking(), "");
                        EXPECT_EQ(r.alighting(), "");
                        EXPECT_EQ(r.shown(), "0,1");
                    }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
