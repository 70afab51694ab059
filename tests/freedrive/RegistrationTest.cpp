/*
 * Guards the names under which the free-drive classes are registered, and the loading of a manager
 * from scene data. The first test holds a table with one row per class and compares it with the
 * registry, so renaming, adding or removing a registered member calls for a change here too. The
 * second loads a small JSON scene and follows the manager's references back to the objects they
 * name.
 */
#include <gtest/gtest.h>

#include "freedrive/FreeDriveWorld.h"
#include "freedrive/levelmanagar1.h"

// Scenes and buttons reach these classes by name, letter for letter.
TEST(FreeDriveRegistration, EveryClassFieldOperationAndSequenceByItsName) {
    // finish and finish5 expose the same nine fields, so they share this list; a field added to
    // just one of them needs its own list.
    const std::vector<std::string> finishFields = {"levelcomplete", "celebration",   "num",   "value",  "car",
                                                   "Celebsong",     "gamePlaySound", "timer", "loading"};
    // Each row gives the class name, then its fields, operations and sequences; the last list is
    // empty except for Coundowntimer. Spellings such as Coundowntimer, minustes and pausepannal
    // are the registered ones and must match exactly.
    const std::vector<fd::Described> table = {
        {"levelmanagar1",
         {"levels", "levelspos1", "pausepannal", "car1", "followcam", "Jeeps"},
         {"Next", "MainMenu", "Restart", "Pause", "Resume", "SoundOff", "SoundOn"},
         {"Home_Next_Ads"},
         {}},
        {"game_pause",
         {"Pausepanel"},
         {"pausebutton", "resumebutton", "restartbutton", "homebutton"},
         {},
         {}},
        {"checkpoint", {"NextcheckPoint", "num", "value", "Song"}, {}, {}, {}},
        {"coin", {"song"}, {}, {}, {}},
        {"drop", {"rocktro"}, {}, {}, {}},
        {"updatecheckpoints", {"i", "checkpoints"}, {}, {}, {}},
        {"finish", finishFields, {}, {"wait"}, {}},
        {"finish5", finishFields, {}, {"wait"}, {}},
        {"Coundowntimer", {"totaltime", "over", "minustes", "seconds"}, {}, {"countdown"}, {"complete"}},
        {"levelfail", {"levelFail", "loading"}, {}, {"enddelay"}, {}},
        {"faila", {}, {}, {}, {}},
        {"faila2", {}, {}, {}, {}},
        {"rainfalse", {"RainOff"}, {}, {}, {}},
        {"rainstopbylevels", {"RainStopLevels"}, {}, {}, {}},
        {"textfalse", {"TextFalse"}, {}, {}, {}},
        {"treefoff", {"offtrees"}, {}, {}, {}},
        {"rainstop", {"rainstopp"}, {}, {}, {}},
        {"raintrue", {"barishhojaway"}, {}, {}, {}},
        {"rainmanage", {}, {}, {}, {}},
    };
    for (const fd::Described& d : table) fd::expectDescribed(d);

    const engine::ClassInfo* manager = engine::Registry::instance().find("levelmanagar1");
    // The lookup gives null for a name that is not registered, so the test stops here and does not
    // go on to use the pointer.
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->sequence("Home_Next_Ads")->arg, engine::ArgType::Int);
}

// A scene file can place the manager with its arrays of references.
TEST(FreeDriveRegistration, SceneDataFillsTheManagersArrays) {
    // The world is loaded but not started, so the checks see the fields just as the loader filled
    // them, before set-up could choose a vehicle or change anything.
    fd::TestWorld tw;
    std::string error;
    // References are written as ids, while the checks below read names: "p2" must lead to the
    // object named "Start2". A null reference, as for pausepannal, is accepted and does not fail
    // the load.
    ASSERT_TRUE(tw.loadJson(R"({"objects": [
        {"id": "l1", "name": "Level1", "active": false},
        {"id": "l2", "name": "Level2", "active": false},
        {"id": "p1", "name": "Start1", "position": [1, 2, 3]},
        {"id": "p2", "name": "Start2", "position": [4, 5, 6]},
        {"id": "j1", "name": "Jeep", "active": false},
        {"id": "cam", "name": "Cam", "components": [{"type": "FollowCamera"}]},
        {"id": "m", "name": "Manager", "components": [{"type": "levelmanagar1",
            "levels": ["l1", "l2"], "levelspos1": ["p1", "p2"], "Jeeps": ["j1"],
            "followcam": "cam", "pausepannal": null}]}
    ]})",
                            &error))
        << error;
    engine::SceneObject* m = tw.scene().find("Manager");
    ASSERT_NE(m, nullptr);
    const game::levelmanagar1& lm = *m->getComponent<game::levelmanagar1>();
    EXPECT_EQ(lm.levels.size(), 2);
    // Index 1 shows that the array keeps the order of the JSON list.
    EXPECT_EQ(lm.levelspos1[1]->name(), "Start2");
    EXPECT_EQ(lm.Jeeps[0]->name(), "Jeep");
    EXPECT_EQ(lm.followcam->name(), "Cam");
}
