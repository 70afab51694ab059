/*
 * Shows the referenced panel and then loads the scene with index 1, as one operation registered
 * under the name play.
 */
#include "menus/backtocarselction.h"

#include "engine/scene/Describe.h"

namespace game {

namespace {
constexpr int kVehicleChoice = 1;
}

void backtocarselction::play() {
    modepaneloff->setActive(true);
    loadScene(kVehicleChoice);
}

void backtocarselction::describe(engine::ClassBuilder<backtocarselction>& c) {
    c.field("modepaneloff", &backtocarselction::modepaneloff);
    c.op("play", &backtocarselction::play);
}
REGISTER_CLASS(backtocarselction)

}  // namespace game
