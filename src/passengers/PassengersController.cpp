#include "passengers/PassengersController.h"

#include "engine/scene/Describe.h"

namespace game {

void PassengersController::describe(engine::ClassBuilder<PassengersController>& c) {
    c.staticField("sound", &PassengersController::sound, true);
}
REGISTER_CLASS(PassengersController)

}  // namespace game
