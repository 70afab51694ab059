/*
 * Deactivates RainStopLevels once, in awake; unlike rainfalse, it does not undo a later
 * activation.
 */
#include "freedrive/rainstopbylevels.h"

#include "engine/scene/Describe.h"

namespace game {

void rainstopbylevels::awake() {
    RainStopLevels->setActive(false);
}

void rainstopbylevels::describe(engine::ClassBuilder<rainstopbylevels>& c) {
    c.field("RainStopLevels", &rainstopbylevels::RainStopLevels);
}
REGISTER_CLASS(rainstopbylevels)

}  // namespace game
