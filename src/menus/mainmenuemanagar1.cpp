/*
 * Moves from the menu panel to the level panel, then stores the picked level and loads the vehicle
 * scene.
 */
#include "menus/mainmenuemanagar1.h"

#include "engine/scene/Describe.h"

namespace game {

namespace {
constexpr int kVehicleChoice = 1;
}

void mainmenuemanagar1::play() {
    mainmenue1->setActive(false);
    levelselectionpanel->setActive(true);
}

void mainmenuemanagar1::levelselection(int i) {
    // Kept in a static and written before the load, so the number does not depend on this object
    // staying alive.
    levelnum1 = i;
    loadScene(kVehicleChoice);
}

void mainmenuemanagar1::describe(engine::ClassBuilder<mainmenuemanagar1>& c) {
    c.staticField("levelnum1", &mainmenuemanagar1::levelnum1, 0);
    c.field("mainmenue1", &mainmenuemanagar1::mainmenue1)
        .field("levelselectionpanel", &mainmenuemanagar1::levelselectionpanel);
    c.op("play", &mainmenuemanagar1::play).op("levelselection", &mainmenuemanagar1::levelselection);
}
REGISTER_CLASS(mainmenuemanagar1)

}  // namespace game
