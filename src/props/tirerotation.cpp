/*
 * Turns its object about kForward by the frame's share of a fixed rate, with no fields described.
 */
#include "props/tirerotation.h"

#include "engine/scene/Describe.h"

namespace game {

void tirerotation::update() {
    object().rotateLocal(engine::kForward, kDegreesPerSecond * deltaTime());
}

void tirerotation::describe(engine::ClassBuilder<tirerotation>&) {}
REGISTER_CLASS(tirerotation)

}  // namespace game
