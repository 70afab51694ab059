/*
 * Turns its object by a fixed rate times the frame's seconds: 0.02 s gives 1.6 degrees.
 */
#include "props/innertire.h"

#include "engine/scene/Describe.h"

namespace game {

void innertire::update() {
    object().rotateLocal(engine::kForward, kDegreesPerSecond * deltaTime());
}

void innertire::describe(engine::ClassBuilder<innertire>&) {}
REGISTER_CLASS(innertire)

}  // namespace game
