#include "menus/mainmenuemanagar1.h"

#include "engine/scene/Describe.h"

namespace game {

void mainmenuemanagar1::describe(engine::ClassBuilder<mainmenuemanagar1>& c) {
    c.staticField("levelnum1", &mainmenuemanagar1::levelnum1, 0);
}
REGISTER_CLASS(mainmenuemanagar1)

}  // namespace game
