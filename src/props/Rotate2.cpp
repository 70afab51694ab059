/*
 * Turns its object at a constant rate, so describe has no field to offer.
 */
#include "props/Rotate2.h"

#include "engine/scene/Describe.h"

namespace game {

void Rotate2::update() {
    object().rotateLocal(engine::kUp, kDegreesPerSecond * deltaTime());
}

void Rotate2::describe(engine::ClassBuilder<Rotate2>&) {}
REGISTER_CLASS(Rotate2)

}  // namespace game
