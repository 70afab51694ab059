/*
 * Deactivates offtrees once, in awake, leaving later code free to show it.
 */
#include "freedrive/treefoff.h"

#include "engine/scene/Describe.h"

namespace game {

void treefoff::awake() {
    offtrees->setActive(false);
}

void treefoff::describe(engine::ClassBuilder<treefoff>& c) {
    c.field("offtrees", &treefoff::offtrees);
}
REGISTER_CLASS(treefoff)

}  // namespace game
