/*
 * Turns its object by speed times the frame's seconds: 90 over 0.02 s is 1.8 degrees.
 */
#include "props/Rotate.h"

#include "engine/scene/Describe.h"

namespace game {

void Rotate::update() {
    object().rotateLocal(engine::kUp, speed * deltaTime());
}

void Rotate::describe(engine::ClassBuilder<Rotate>& c) {
    c.field("speed", &Rotate::speed);
}
REGISTER_CLASS(Rotate)

}  // namespace game
