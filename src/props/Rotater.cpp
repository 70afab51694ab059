/*
 * Turns its object about kForward at a constant rate, scaled by the frame's seconds.
 */
#include "props/Rotater.h"

#include "engine/scene/Describe.h"

namespace game {

void Rotater::update() {
    object().rotateLocal(engine::kForward, kDegreesPerSecond * deltaTime());
}

void Rotater::describe(engine::ClassBuilder<Rotater>&) {}
REGISTER_CLASS(Rotater)

}  // namespace game
