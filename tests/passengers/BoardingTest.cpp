/*
 * Checks stations from several sides: the full sequence of events at a pick-up, which passenger
 * slots walk and are shown, which announcement plays, and whether the music returns. Each case
 * builds a fresh Rig, starts it, runs it to the prepared state, plays through earlier stations if
 * it lists them, and then enters one zone. A Timeline built just before the entry supplies the
 * events, while the slot tests compare the Rig's lists before and after. The announcement and
 * music tables cover drop-off zones too.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "BusRig.h"

using bus_rig::at;
using bus_rig::Options;
using bus_rig::Rig;
using bus_rig::sorted;
using bus_rig::Timeline;
using Events = std::vector<Timeline::Event>;

namespace {

struct BoardingCase {
    std::string name;
    int level;
    std::vector<std::string> before;  // stations passed first
    std::string zone;
    Events expected;  // from the zone entry
};

void PrintTo(const BoardingCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardingTimeline : public ::testing::TestWithParam<BoardingCase> {};

TEST_P(BoardingTimeline, FollowsTheStationTable) {
    const BoardingCase& c = GetParam();
    Rig r(Options{.level = c.level});
    r.start();
    r.runToPrepared();
    for (const std::string& z : c.before) {
        r.enter(z);
        // 30 s lets an earlier station run out completely; the longest one in the table ends at 29
        // s, when its seats are hidden.
        r.tw.advance(30.0);
    }
    // Built after the earlier stations, so their events stay out and offsets count from this
    // entry.
    Timeline t(r);
    r.enter(c.zone);
    t.sample();
    // Longer than the station itself, so an unexpected late event is caught as well.
    t.run(32.0);
    EXPECT_EQ(t.events(), sorted(c.expected));
}

// The walking list adds up over stations, because it reads flags and not movement: SecondPickup
// expects 0,1,2,3 although only 2 and 3 set off. A list that does not change gives no event, so
// ThirdPickup has no shown entry, its group having been shown by the station before. at(15.7, 1)
// is frame 943: at Pick_2 the doors close one frame after the second door sound, while at Pickup
// they take a full second.
INSTANTIATE_TEST_SUITE_P(
    Stations, BoardingTimeline,
    ::testing::Values(
        // Level 4: the first group is slots 0 and 1, the second 2 and 3.
        BoardingCase{"FirstPickup",
                     4,
                     {},
                     "Pickup",
                     {{0, "held=yes"},
                      {0, "camera=station"},
                      {0, "seats=shown"},
                      {at(0.5), "door sound"},
                      {at(0.5), "music off"},
                      {at(0.5), "doors=open"},
                      {at(1.0), "walking=0,1"},
                      {at(16.0), "door sound"},
                      {at(17.0), "doors=closed"},
                      {at(17.0), "held=no"},
                      {at(20.0), "voice station_3"},
                      {at(20.0), "camera=driving"},
                      {at(22.0), "music on"},
                      {at(22.0), "shown=0,1,2,3"},
                      {at(24.0), "seats=hidden"}}},
        // Level 7 after its first pick-up: the second group 2 and 3 walks, the third 4 and 5 is shown.
        BoardingCase{"SecondPickup",
                     7,
                     {"Pickup"},
                     "Pick_2",
                     {{0, "held=yes"},
                      {0, "camera=station"},
                      {0, "seats=shown"},
                      {at(0.2), "doors=open"},
                      {at(0.7), "walking=0,1,2,3"},
                      {at(0.7), "door sound"},
                      {at(0.7), "music off"},
                      {at(15.7), "door sound"},
                      {at(15.7, 1), "doors=closed"},
                      {at(15.7, 1), "held=no"},
                      {at(18.7), "voice station_7"},
                      {at(20.0), "camera=driving"},
                      {at(20.7), "music on"},
                      {at(20.7), "shown=0,1,2,3,4,5"},
                      {at(22.7), "seats=hidden"}}},
        // Level 10 after two pick-ups: the third group 5 to 7 walks.
        BoardingCase{"ThirdPickup",
                     10,
                     {"Pickup", "Pick_2"},
                     "Pick_3",
                     {{0, "held=yes"},
                      {0, "camera=station"},
                      {0, "seats=shown"},
                      {at(0.5), "doors=open"},
                      {at(1.0), "door sound"},
                      {at(1.0), "music off"},
                      {at(1.0), "walking=0,1,2,3,4,5,6,7"},
                      {at(20.0), "camera=driving"},
                      {at(21.0), "door sound"},
                      {at(22.0), "doors=closed"},
                      {at(22.0), "held=no"},
                      {at(25.0), "voice station_11"},
                      {at(27.0), "music on"},
                      {at(29.0), "seats=hidden"}}},
        // Level 2 has no second group: the station runs whole with nobody walking.
        BoardingCase{"EmptyGroupStillRunsTheStation",
                     2,
                     {"Pickup"},
                     "Pick_2",
                     {{0, "held=yes"},
                      {0, "camera=station"},
                      {0, "seats=shown"},
                      {at(0.2), "doors=open"},
                      {at(0.7), "door sound"},
                      {at(0.7), "music off"},
                      {at(15.7), "door sound"},
                      {at(15.7, 1), "doors=closed"},
                      {at(15.7, 1), "held=no"},
                      {at(18.7), "voice station_2"},
                      {at(20.0), "camera=driving"},
                      {at(20.7), "music on"},
                      {at(22.7), "seats=hidden"}}},
        // Level 1 walks slots 0 and 1 and shows nobody afterwards.
        BoardingCase{"LevelOneFirstPickup",
                     1,
                     {},
                     "Pickup",
                     {{0, "held=yes"},
                      {0, "camera=station"},
                      {0, "seats=shown"},
                      {at(0.5), "door sound"},
                      {at(0.5), "music off"},
                      {at(0.5), "doors=open"},
                      {at(1.0), "walking=0,1"},
                      {at(16.0), "door sound"},
                      {at(17.0), "doors=closed"},
                      {at(17.0), "held=no"},
                      {at(20.0), "voice station_0"},
                      {at(20.0), "camera=driving"},
                      {at(22.0), "music on"},
                      {at(24.0), "seats=hidden"}}}),
    [](const auto& info) { return info.param.name; });

// Who walks and who is shown, station by station (slots of `passengers`).
struct GroupCase {
    int level;
    std::string zone;
    std::vector<std::string> before;
    std::string walks;       // walking, newly, at the station
    std::string shownAfter;  // newly shown by the station
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << "level " << c.level << " " << c.zone;
}

class BoardingGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(BoardingGroups, WalkAndShowTheLevelsSlots) {
    const GroupCase& c = GetParam();
    Rig r(Options{.level = c.level});
    r.start();
    r.runToPrepared();
    for (const std::string& z : c.before) {
        r.enter(z);
        r.tw.advance(30.0);
    }
    // Taken after the earlier stations, so the comparison below keeps only what this station adds.
    const std::string walkingBefore = r.walking();
    const std::string shownBefore = r.shown();
    // Keeps the items of the later list that the earlier one lacks: before "0,1" and now "0,1,2,3"
    // give "2,3".
    auto newly = [](const std::string& before, const std::string& now) {
        std::string out;
        std::stringstream ss(now);
        std::string item;
        while (std::getline(ss, item, ',')) {
            // The commas on both sides make whole numbers match, so 1 is not found inside 10. With
            // an empty earlier list the searched text is ",,", where no item is found and each one
            // counts as new.
            if (("," + before + ",").find("," + item + ",") == std::string::npos)
                out += (out.empty() ? "" : ",") + item;
        }
        return out;
    };
    r.enter(c.zone);
    r.tw.advance(30.0);
    EXPECT_EQ(newly(walkingBefore, r.walking()), c.walks);
    EXPECT_EQ(newly(shownBefore, r.shown()), c.shownAfter);
}

// Groups follow one another in slot order: level 10 has eight passengers in groups of three, two
// and three, level 8 has five in groups of two, two and one. A station walks one group and shows
// the next, so level 10 shows 3,4 at Pickup and walks them at Pick_2. After the last group there
// is nobody left to show. Level 2 has no group for Pick_2 or Pick_3, so both columns are empty.
INSTANTIATE_TEST_SUITE_P(Levels, BoardingGroups,
                         ::testing::Values(GroupCase{10, "Pickup", {}, "0,1,2", "3,4"},
                                           GroupCase{10, "Pick_2", {"Pickup"}, "3,4", "5,6,7"},
                                           GroupCase{10, "Pick_3", {"Pickup", "Pick_2"}, "5,6,7", ""},
                                           GroupCase{8, "Pick_3", {"Pickup", "Pick_2"}, "4", ""},
                                           GroupCase{8, "Pick_2", {"Pickup"}, "2,3", "4"},
                                           GroupCase{17, "Pick_2", {"Pickup"}, "3,4,5", ""},
                                           GroupCase{17, "Pickup", {}, "0,1,2", "3,4,5"},
                                           GroupCase{1, "Pickup", {}, "0,1", ""},
                                           GroupCase{2, "Pick_2", {"Pickup"}, "", ""},
                                           GroupCase{2, "Pick_3", {"Pickup"}, "", ""}));

// A passenger still on its way when the doors close walks on.
TEST(Boarding, ALatePassengerKeepsWalking) {
    Rig r(Options{.level = 1});
    r.walkers[0]->setPosition({200.0f, 0.0f, 200.0f});  // far beyond a 15 s walk
    r.start();
    r.runToPrepared();
    r.enter("Pickup");
    // At 17.5 s the station has already closed the doors and let the bus go, which happens at 17
    // s.
    r.tw.advance(17.5);
    EXPECT_FALSE(r.body->isKinematic());
    // Fatal, because a walker that had already stopped would make the comparison below pointless.
    ASSERT_TRUE(r.walkerMover(0).moving());
    const engine::Vec3 p = r.walkers[0]->position();
    r.tw.advance(1.0);
    EXPECT_NE(r.walkers[0]->position(), p);
}

// Announcement clip index, one station at a time (stationNames has 20 clips here).
struct AnnouncementCase {
    int level;
    std::string zone;
    // Index into stationNames; the rig puts the clip named station_i at index i, so the index can
    // be read from the recorded text.
    int index;
};

void PrintTo(const AnnouncementCase& c, std::ostream* os) {
    *os << "level " << c.level << " " << c.zone;
}

class Announcement : public ::testing::TestWithParam<AnnouncementCase> {};

TEST_P(Announcement, PlaysTheStationsClip) {
    const AnnouncementCase& c = GetParam();
    Rig r(Options{.level = c.level});
    r.start();
    r.runToPrepared();
    Timeline t(r);
    r.enter(c.zone);
    // 26 s covers the latest announcement in the boarding table, at 25 s on Pick_3. No sample() is
    // needed at the entry, since the sound log is read on from where it stopped and offsets are
    // not compared here.
    t.run(26.0);
    std::vector<std::string> voices;
    for (const auto& e : t.events())
        if (e.second.rfind("voice ", 0) == 0) voices.push_back(e.second);
    // Comparing the whole list also fails a station that announces twice or not at all.
    EXPECT_EQ(voices, std::vector<std::string>{"voice station_" + std::to_string(c.index)});
}

// Each zone is entered with no station before it, so level and zone alone decide the clip. The
// index does not simply follow the level: 14 is used by level 14 at Pick_2, level 15 at Pickup and
// level 20 at Drop_3. Level 20 at Pickup uses 19, the last of the 20 clips.
INSTANTIATE_TEST_SUITE_P(
    Examples, Announcement,
    ::testing::Values(AnnouncementCase{1, "Pickup", 0}, AnnouncementCase{15, "Pick_2", 13},
                      AnnouncementCase{14, "Pick_2", 14}, AnnouncementCase{18, "Pick_3", 15},
                      AnnouncementCase{10, "Pick_3", 11}, AnnouncementCase{2, "Drop", 4},
                      AnnouncementCase{16, "Drop", 12}, AnnouncementCase{20, "Drop_3", 14},
                      AnnouncementCase{5, "Drop_2", 8}, AnnouncementCase{17, "Drop_2", 12},
                      AnnouncementCase{14, "Drop_3", 18}, AnnouncementCase{15, "Pickup", 14},
                      AnnouncementCase{20, "Pickup", 19}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level) + info.param.zone; });

// The music switch decides whether a station gives the music back.
struct MusicCase {
    std::string zone;
    bool sound;
};

void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << c.zone << (c.sound ? ", music on" : ", music off");
}

class MusicAfterStation : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicAfterStation, ComesBackOnlyWhileTheSwitchIsOn) {
    const MusicCase& c = GetParam();
    Rig r(Options{.level = 9});
    // A static of the controller class and not part of this rig, so each case sets it, before the
    // controller starts.
    game::PassengersController::sound = c.sound;
    r.start();
    r.runToPrepared();
    Timeline t(r);
    r.enter(c.zone);
    t.run(32.0);
    int voices = 0;
    // rfind with position 0 tests only the start of the text. The comparison gives a bool, which
    // adds 0 or 1.
    for (const auto& e : t.events()) voices += e.second.rfind("voice ", 0) == 0;
    EXPECT_EQ(voices, 1) << "the announcement plays either way";
    std::vector<std::string> music;
    for (const auto& e : t.events())
        if (e.second.rfind("music", 0) == 0) music.push_back(e.second);
    // The station silences the music either way; the switch only decides whether the second entry
    // follows.
    const std::vector<std::string> expected =
        c.sound ? std::vector<std::string>{"music off", "music on"} : std::vector<std::string>{"music off"};
    EXPECT_EQ(music, expected);
}

// Stations differ in their timing, so each zone is run with the switch on and with it off.
INSTANTIATE_TEST_SUITE_P(
    Stations, MusicAfterStation,
    ::testing::Values(MusicCase{"Pickup", true}, MusicCase{"Pickup", false}, MusicCase{"Pick_2", true},
                      MusicCase{"Pick_2", false}, MusicCase{"Pick_3", true}, MusicCase{"Pick_3", false},
                      MusicCase{"Drop", true}, MusicCase{"Drop", false}, MusicCase{"Drop_2", true},
                      MusicCase{"Drop_2", false}, MusicCase{"Drop_3", true}, MusicCase{"Drop_3", false}),
    [](const auto& info) { return info.param.zone + (info.param.sound ? "On" : "Off"); });

}  // namespace
