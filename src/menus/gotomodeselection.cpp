/*
 * Hides the referenced object and then loads scene 2, the screen that follows the vehicle choice;
 * the hiding is requested before the scene change.
 */
#include "menus/gotomodeselection.h"

#include "engine/scene/Describe.h"

namespace game {

namespace {
constexpr int kScreenAfterVehicleChoice = 2;
}

void gotomodeselection::play() {
    carselectionoff->setActive(false);
    loadScene(kScreenAfterVehicleChoice);
}

void gotomodeselection::describe(engine::ClassBuilder<gotomodeselection>& c) {
    c.field("carselectionoff", &gotomodeselection::carselectionoff);
    c.op("play", &gotomodeselection::play);
}
REGISTER_CLASS(gotomodeselection)

}  // namespace game
