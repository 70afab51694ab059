/*
 * Moves its object by movementVector times the frame's seconds, so the speed does not depend on
 * the frame rate.
 */
#include "props/Movement.h"

#include "engine/scene/Describe.h"

namespace game {

void Movement::update() {
    object().setPosition(object().position() + movementVector * deltaTime());
}

void Movement::describe(engine::ClassBuilder<Movement>& c) {
    c.field("movementVector", &Movement::movementVector);
}
REGISTER_CLASS(Movement)

}  // namespace game
