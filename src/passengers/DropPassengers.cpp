/*
 * Hides the trigger's own object, not the visitor, when the entering object's name passes
 * isAlightingModel; other visitors leave it active.
 */
#include "passengers/DropPassengers.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"
#include "passengers/PassengerModels.h"

namespace game {

void DropPassengers::onTriggerEnter(engine::BoxCollider& other) {
    if (isAlightingModel(other.object().name())) object().setActive(false);
}

void DropPassengers::describe(engine::ClassBuilder<DropPassengers>&) {}
REGISTER_CLASS(DropPassengers)

}  // namespace game
