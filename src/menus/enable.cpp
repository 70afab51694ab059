/*
 * Activates one referenced object when the behaviour starts, and does nothing afterwards.
 */
#include "menus/enable.h"

#include "engine/scene/Describe.h"

namespace game {

void enable::onStart() {
    obj->setActive(true);
}

void enable::describe(engine::ClassBuilder<enable>& c) {
    c.field("obj", &enable::obj);
}
REGISTER_CLASS(enable)

}  // namespace game
