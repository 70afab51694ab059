#include "menus/mainmenumanager.h"

#include "engine/scene/Describe.h"

namespace game {

void mainmenumanager::describe(engine::ClassBuilder<mainmenumanager>& c) {
    c.staticField("levelnum", &mainmenumanager::levelnum, 0);
}
REGISTER_CLASS(mainmenumanager)

}  // namespace game
