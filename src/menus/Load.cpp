/*
 * Swaps the loading object for the main one 2 seconds after the start.
 */
#include "menus/Load.h"

#include "engine/scene/Describe.h"

namespace game {

void Load::onStart() {
    setTimeScale(1.0f);
    start(wait());
}

engine::Sequence Load::wait() {
    // Qualified because the member wait hides the engine's function here.
    co_await engine::wait(2.0);
    loading->setActive(false);
    main->setActive(true);
}

void Load::describe(engine::ClassBuilder<Load>& c) {
    c.field("loading", &Load::loading).field("main", &Load::main);
    c.sequence("wait", &Load::wait);
}
REGISTER_CLASS(Load)

}  // namespace game
