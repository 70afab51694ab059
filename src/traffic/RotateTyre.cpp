#include "traffic/RotateTyre.h"

#include "engine/scene/Describe.h"

namespace game {

// A fixed step per frame, as the wheels have always turned: faster frames spin faster.
void RotateTyre::update() {
    object().rotateLocal(engine::kRight, 15.0f);
}

void RotateTyre::describe(engine::ClassBuilder<RotateTyre>&) {}
REGISTER_CLASS(RotateTyre)

}  // namespace game
