#include "menus/CarSelection.h"

#include "engine/scene/Describe.h"

namespace game {

void CarSelection::describe(engine::ClassBuilder<CarSelection>& c) {
    c.staticField("c", &CarSelection::c, 0);
}
REGISTER_CLASS(CarSelection)

}  // namespace game
