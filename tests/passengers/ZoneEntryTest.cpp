#include <gtest/gtest.h>

#include "BusRig.h"

using bus_rig::Options;
using bus_rig::Rig;
using engine::SceneObject;

namespace {

// Writes to a journal when its object becomes active or inactive, with what
// `state` says about the world at that moment.
class Probe : public engine::Behaviour {
  public:
    std::vector<std::string>* journal = nullptr;
    std::function<std::string()> state;
    void onEnable() override {
        if (journal) journal->push_back(object().name() + " on, " + state());
    }
    void onDisable() override {
        if (journal) journal->push_back(object().name() + " off, " + state());
    }
};

struct ProbedRig : Rig {
    std::vector<std::string> journal;
    explicit ProbedRig(Options o) : Rig(o) {
        for (SceneObject* o2 :
             {zones["Pickup"], zones["Pick_2"], zones["Pick_3"], zones["Drop"], zones["Drop_2"],
              zones["Drop_3"], zones["FinalDrop"], zones["Final"], drop15, final15}) {
            auto& p = tw.add<Probe>(*o2);
            probes.push_back(&p);
            p.journal = &journal;
            p.state = [this] {
                return std::string(body->isKinematic() ? "bus held" : "bus free") +
                       (cubes[0]->activeSelf() ? ", seats shown" : "") +
                       (game::Timer::GameOverChecker == 2 ? ", level won" : "");
            };
        }
    }
    ~ProbedRig() {
        for (Probe* p : probes) p->journal = nullptr;  // the scene outlives the journal
    }
    std::vector<Probe*> probes;
    void startPrepared() {
        start();
        runToPrepared();
        journal.clear();
    }
};

struct EntryCase {
    std::string tag;
    std::string whenTheZoneWentOut;  // what the zone's probe saw as it went inactive
    int sequencesStarted;            // the station's sequence and its camera cut, if any
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.tag;
}

class ZoneEntry : public ::testing::TestWithParam<EntryCase> {};

// "Pickup", "Pick_2", "Pick_3" and "FinalDrop" run their first step while the
// zone is still active; the other tags deactivate it first.
TEST_P(ZoneEntry, StartsItsSequenceAndSpendsTheZoneInTheirOrder) {
    const EntryCase& c = GetParam();
    ProbedRig r(Options{.level = 4});
    r.startPrepared();
    const int before = r.pc->runningSequences();
    r.enter(c.tag);
    EXPECT_EQ(r.journal, std::vector<std::string>{"Zone_" + c.tag + " off, " + c.whenTheZoneWentOut});
    EXPECT_FALSE(r.zones[c.tag]->activeSelf());
    EXPECT_EQ(r.pc->runningSequences() - before, c.sequencesStarted);
    EXPECT_TRUE(r.body->isKinematic()) << "every station holds the bus at once";

    // A second report of the same zone in the same physics step changes nothing.
    r.enter(c.tag);
    EXPECT_EQ(r.pc->runningSequences() - before, c.sequencesStarted);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ZoneEntry,
    ::testing::Values(EntryCase{"Pickup", "bus held, seats shown", 2},
                      EntryCase{"Pick_2", "bus held, seats shown", 2},
                      EntryCase{"Pick_3", "bus held, seats shown", 2}, EntryCase{"Drop", "bus free", 2},
                      EntryCase{"Drop_2", "bus free", 2}, EntryCase{"Drop_3", "bus free", 2},
                      EntryCase{"FinalDrop", "bus held", 2}, EntryCase{"Final", "bus free", 1}),
    [](const auto& info) { return info.param.tag; });

TEST(ZoneEntry, OtherTagsDoNothing) {
    for (const char* tag : {"Untagged", "Traffic", "pickup", "Player", "Pickup ", "Final_15", "CamPos_1"}) {
        ProbedRig r(Options{.level = 4});
        SceneObject& zone = r.tw.make("Other");
        zone.setTag(tag);
        r.tw.add<engine::BoxCollider>(zone).isTrigger = true;
        r.startPrepared();
        const int before = r.pc->runningSequences();
        r.enter(zone);
        r.tw.advance(1.0);
        EXPECT_TRUE(zone.activeSelf()) << tag;
        EXPECT_EQ(r.pc->runningSequences(), before) << tag;
        EXPECT_FALSE(r.body->isKinematic()) << tag;
        EXPECT_EQ(r.camera(), "driving") << tag;
    }
}

// Level 15 opens its extra zones before the first boarding begins.
TEST(ZoneEntry, LevelFifteensPickupActivatesDrop15ThenFinal15) {
    ProbedRig r(Options{.level = 15});
    r.startPrepared();
    r.enter("Pickup");
    EXPECT_EQ(r.journal, (std::vector<std::string>{"Drop15 on, bus free", "Final15 on, bus free",
                                                   "Zone_Pickup off, bus held, seats shown"}));
    EXPECT_TRUE(r.drop15->activeSelf());
    EXPECT_TRUE(r.final15->activeSelf());
}

TEST(ZoneEntry, OtherLevelsAndOtherZonesLeaveTheLevel15ZonesAsAuthored) {
    struct Case {
        int level;
        std::string tag;
    };
    for (const Case& c : {Case{14, "Pickup"}, Case{16, "Pickup"}, Case{5, "Pickup"}, Case{15, "Pick_2"},
                          Case{15, "Drop"}, Case{15, "Final"}}) {
        ProbedRig r(Options{.level = c.level});
        r.startPrepared();
        r.enter(c.tag);
        EXPECT_FALSE(r.drop15->activeSelf()) << c.level << " " << c.tag;
        EXPECT_FALSE(r.final15->activeSelf()) << c.level << " " << c.tag;
    }
}

}  // namespace
