/*
 * Hides one object at start and another when the wait operation is called, which itself waits for
 * nothing.
 */
#include "menus/load2.h"

#include "engine/scene/Describe.h"

namespace game {

void load2::onStart() {
    volumeofff->setActive(false);
}

void load2::wait() {
    loading->setActive(false);
}

void load2::describe(engine::ClassBuilder<load2>& c) {
    c.field("loading", &load2::loading).field("volumeofff", &load2::volumeofff);
    c.op("wait", &load2::wait);
}
REGISTER_CLASS(load2)

}  // namespace game
