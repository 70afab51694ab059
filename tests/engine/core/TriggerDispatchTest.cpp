/*
 * Builds a small hierarchy with a body on the parent object and a labelled probe on each object,
 * then calls the trigger dispatch directly instead of waiting for the simulation to find an
 * overlap. The probes write what they hear into one shared journal, which is compared with the
 * expected lines. Because the journal outlives a dispatch, it has to be cleared before the next
 * one.
 */
#include <gtest/gtest.h>

#include "engine/core/Probe.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Triggers.h"
#include "support/TestWorld.h"

using engine::BoxCollider;
using engine::SceneObject;
using probe::journal;
using probe::Probe;

// Events go to the collider's own object and, when different, to its body's object.
TEST(TriggerDispatch, ReachesTheColliderObjectAndItsBodyObject) {
    testing_support::TestWorld tw;
    SceneObject& bus = tw.make("Bus");
    tw.add<engine::Rigidbody>(bus);
    tw.add<Probe>(bus).label = "bus";
    SceneObject& bumper = tw.make("Bumper", &bus);
    tw.add<Probe>(bumper).label = "bumper";
    BoxCollider& bumperBox = tw.add<BoxCollider>(bumper);
    BoxCollider& bodyBox = tw.add<BoxCollider>(bus);
    SceneObject& zone = tw.make("Zone");
    tw.add<Probe>(zone).label = "zone";
    BoxCollider& zoneBox = tw.add<BoxCollider>(zone);
    zoneBox.isTrigger = true;
    tw.start();

    // The bumper has no body of its own, so its box belongs to the one on its parent; the zone has
    // none on itself or above.
    EXPECT_EQ(bumperBox.attachedBody(), bus.getComponent<engine::Rigidbody>());
    EXPECT_EQ(zoneBox.attachedBody(), nullptr);

    struct Case {
        BoxCollider* self;
        BoxCollider* other;
        std::vector<std::string> expected;
    };
    // The comparison is ordered: the collider's own object hears first, then the body's. For
    // bodyBox both are the bus, so a second delivery to it would fail the case.
    const std::vector<Case> cases = {
        {&bumperBox, &zoneBox, {"bumper enter Zone", "bus enter Zone"}},
        {&bodyBox, &zoneBox, {"bus enter Zone"}},
        {&zoneBox, &bumperBox, {"zone enter Bumper"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        engine::dispatchTrigger(engine::TriggerEvent::Enter, *c.self, *c.other);
        EXPECT_EQ(journal, c.expected) << c.self->object().name();
    }

    // An inactive object hears nothing; a disabled behaviour on an active one still does.
    zone.getComponent<Probe>()->setEnabled(false);
    journal.clear();
    engine::dispatchTrigger(engine::TriggerEvent::Enter, zoneBox, bumperBox);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone enter Bumper"}));
    zone.setActive(false);
    journal.clear();
    engine::dispatchTrigger(engine::TriggerEvent::Enter, zoneBox, bumperBox);
    EXPECT_TRUE(journal.empty());
}
