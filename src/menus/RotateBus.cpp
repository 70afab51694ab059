#include "menus/RotateBus.h"

#include "engine/scene/Describe.h"

namespace game {

void RotateBus::describe(engine::ClassBuilder<RotateBus>& c) {
    c.staticField("selectedCar", &RotateBus::selectedCar, 0);
}
REGISTER_CLASS(RotateBus)

}  // namespace game
