/*
 * Deactivates RainOff on every update, so an activation made elsewhere is undone at the next one.
 */
#include "freedrive/rainfalse.h"

#include "engine/scene/Describe.h"

namespace game {

void rainfalse::update() {
    RainOff->setActive(false);
}

void rainfalse::describe(engine::ClassBuilder<rainfalse>& c) {
    c.field("RainOff", &rainfalse::RainOff);
}
REGISTER_CLASS(rainfalse)

}  // namespace game
