/*
 * Tests what happens when something walks into a seat trigger or an exit trigger, with the
 * contacts reported by hand through Rig::touch. A known model name makes the seat hide itself and
 * the walker and show the figure in that model's slot; the exit hides only itself, and for one
 * name not even that. Most tests use a small scene with one trigger of each kind, and the last one
 * plays two stations on the full rig to show that a seat is used again.
 */
#include <gtest/gtest.h>

#include "BusRig.h"
#include "passengers/DropPassengers.h"

using bus_rig::modelNames;
using bus_rig::Options;
using bus_rig::Rig;
using engine::SceneObject;

namespace {

// One seat trigger with its seated figures, one exit trigger, and whatever walks in.
struct Triggers {
    testing_support::TestWorld tw;
    SceneObject* seat;
    SceneObject* exit;
    game::PassengerSitting* sitting;
    std::vector<SceneObject*> figures;

    // Seventeen slots match the seventeen model names; slot i shows model i. A smaller number
    // leaves the later models without a figure.
    explicit Triggers(int figureSlots = 17) {
        seat = &tw.make("Seat");
        tw.add<engine::BoxCollider>(*seat).isTrigger = true;
        sitting = &tw.add<game::PassengerSitting>(*seat);
        for (int i = 0; i < figureSlots; ++i) {
            figures.push_back(&tw.make("Figure" + std::to_string(i)));
            // Figures start hidden, so one that is shown later was shown by the seat.
            figures.back()->setActive(false);
            sitting->passengers.push_back(figures.back());
        }
        exit = &tw.make("Exit");
        tw.add<engine::BoxCollider>(*exit).isTrigger = true;
        tw.add<game::DropPassengers>(*exit);
    }
    // The name decides what the triggers do; the tag is a parameter so that tests can show it has
    // no effect.
    SceneObject& walker(const std::string& name, const std::string& tag = "Untagged") {
        SceneObject& w = tw.make(name);
        w.setTag(tag);
        tw.add<engine::Rigidbody>(w).setKinematic(true);
        tw.add<engine::BoxCollider>(w);
        return w;
    }
    std::string shownFigures() const {
        std::string out;
        for (std::size_t i = 0; i < figures.size(); ++i)
            if (figures[i]->activeSelf()) out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }
};

class EveryModel : public ::testing::TestWithParam<int> {};

TEST_P(EveryModel, SeatsItsFigureAndLeavesByTheExitUnlessCivilianMale01) {
    const int slot = GetParam();
    const std::string& name = modelNames()[static_cast<std::size_t>(slot)];
    Triggers t;
    SceneObject& w = t.walker(name, "Passenger_1");
    // A second walker of the same model, because the seat switches the first one off.
    SceneObject& leaving = t.walker(name);
    t.tw.start();

    Rig::touch(*t.seat, w);
    EXPECT_FALSE(t.seat->activeSelf());
    EXPECT_FALSE(w.activeSelf());
    EXPECT_EQ(t.shownFigures(), std::to_string(slot));

    Rig::touch(*t.exit, leaving);
    // The exit stays active for Civilian_Male01 and is hidden for the other sixteen names, so the
    // comparison itself gives the expected value.
    EXPECT_EQ(t.exit->activeSelf(), name == "Civilian_Male01") << name;
    EXPECT_TRUE(leaving.activeSelf()) << "the exit trigger only hides itself";
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, ::testing::Range(0, 17),
                         [](const auto& info) { return modelNames()[static_cast<std::size_t>(info.param)]; });

struct Stranger {
    std::string name;
    std::string tag;
};

class Strangers : public ::testing::TestWithParam<Stranger> {};

// Names are compared whole and case-sensitively; tags do not count.
TEST_P(Strangers, ChangeNothing) {
    Triggers t;
    SceneObject& w = t.walker(GetParam().name, GetParam().tag);
    t.tw.start();
    Rig::touch(*t.seat, w);
    Rig::touch(*t.exit, w);
    EXPECT_TRUE(t.seat->activeSelf());
    EXPECT_TRUE(t.exit->activeSelf());
    EXPECT_TRUE(w.activeSelf());
    EXPECT_EQ(t.shownFigures(), "");
}

// Several rows are near misses of a real name: a small first letter, a trailing space, a missing
// last letter. The last row has a model name as its tag, which must not count.
INSTANTIATE_TEST_SUITE_P(Others, Strangers,
                         ::testing::Values(Stranger{"Bus", "Player"}, Stranger{"Car3", "Traffic"},
                                           Stranger{"Passenger", "Passenger_1"},
                                           Stranger{"civilian_father", "Untagged"},
                                           Stranger{"Civilian_Father ", "Untagged"},
                                           Stranger{"Civilian_Fathe", "Untagged"},
                                           Stranger{"Model_Boy2", "Untagged"}, Stranger{"", "Untagged"},
                                           Stranger{"Passenger_1", "Civilian_Father"}));

TEST(SeatTrigger, WorksOncePerActivation) {
    Triggers t;
    SceneObject& first = t.walker("Civilian_Father");
    SceneObject& second = t.walker("Model_Girl");
    t.tw.start();
    Rig::touch(*t.seat, first);
    EXPECT_EQ(t.shownFigures(), "11");
    // Does by hand what a boarding sequence does at the next station, since the seat hid itself on
    // the first contact.
    t.seat->setActive(true);
    Rig::touch(*t.seat, second);
    EXPECT_EQ(t.shownFigures(), "11,12") << "a seated figure is never hidden again";
}

// The scenes give all seventeen figures; with fewer, the seat still takes the
// walker and says which figure it could not show.
TEST(SeatTrigger, AMissingSeatedFigureIsSkippedWithOneLine) {
    // Five figures fill slots 0 to 4, and the one for Model_Boy lies beyond them.
    Triggers t(5);
    SceneObject& w = t.walker("Model_Boy");
    t.tw.start();
    Rig::touch(*t.seat, w);
    EXPECT_FALSE(t.seat->activeSelf());
    EXPECT_FALSE(w.activeSelf());
    EXPECT_EQ(t.shownFigures(), "");
    int lines = 0;
    // Counts lines, not mentions: each line that has the quoted name adds 1.
    for (const auto& l : t.tw.log().lines()) lines += l.find("\"Model_Boy\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// The boarding sequences show the seat triggers again, so a seat serves every station.
TEST(SeatTrigger, IsTakenAgainAtALaterStation) {
    Rig r(Options{.level = 4, .seatBehaviours = true});
    for (auto* w : r.walkers) r.tw.add<engine::BoxCollider>(*w);
    r.start();
    r.runToPrepared();
    // Walker i carries model name i, whose seated figure is slot i.
    auto figureOf = [&](int walker) { return r.seated[static_cast<std::size_t>(walker)]; };

    r.enter("Pickup");
    r.tw.advance(3.0);
    Rig::touch(*r.cubes[0], *r.walkers[0]);
    EXPECT_FALSE(r.cubes[0]->activeSelf());
    EXPECT_FALSE(r.walkers[0]->activeSelf());
    EXPECT_TRUE(figureOf(0)->activeSelf());
    // 25 s after the entry, when the station has also hidden the triggers that nobody touched.
    r.tw.advance(22.0);
    EXPECT_EQ(r.seats(), "hidden");

    r.enter("Pick_2");
    EXPECT_EQ(r.seats(), "shown");
    r.tw.advance(3.0);
    // The same seat takes walker 2, from level 4's second group, and shows another figure beside
    // the first.
    Rig::touch(*r.cubes[0], *r.walkers[2]);
    EXPECT_FALSE(r.cubes[0]->activeSelf());
    EXPECT_FALSE(r.walkers[2]->activeSelf());
    EXPECT_TRUE(figureOf(2)->activeSelf());
    EXPECT_TRUE(figureOf(0)->activeSelf());
}

}  // namespace
