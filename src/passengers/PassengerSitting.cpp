/*
 * Swaps a walking passenger for a seated one: the visitor's name gives a slot, the trigger and the
 * walker are hidden, and the seated figure at that slot is shown.
 */
#include "passengers/PassengerSitting.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"
#include "passengers/PassengerModels.h"

namespace game {

void PassengerSitting::onTriggerEnter(engine::BoxCollider& other) {
    engine::SceneObject& walker = other.object();
    const int slot = passengerModelSlot(walker.name());
    if (slot < 0) return;
    object().setActive(false);
    walker.setActive(false);
    // Both objects are already hidden here, so a GameError costs only the seated figure and leaves
    // a warning.
    try {
        passengers[slot]->setActive(true);
    } catch (const engine::GameError& e) {
        world().log().warning(className() + " on '" + object().path() + "': seated figure for \"" +
                              walker.name() + "\" skipped: " + e.what());
    }
}

void PassengerSitting::describe(engine::ClassBuilder<PassengerSitting>& c) {
    c.field("passengers", &PassengerSitting::passengers);
}
REGISTER_CLASS(PassengerSitting)

}  // namespace game
