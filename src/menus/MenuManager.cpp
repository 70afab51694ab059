#include "menus/MenuManager.h"

#include "engine/scene/Describe.h"

namespace game {

void MenuManager::describe(engine::ClassBuilder<MenuManager>& c) {
    c.staticField("levelNumber", &MenuManager::levelNumber, 0);
    c.staticField("carSelected", &MenuManager::carSelected, 0);
    c.staticField("next", &MenuManager::next, false);
    c.staticField("nextCity", &MenuManager::nextCity, false);
    c.staticField("temp", &MenuManager::temp, 0);
}
REGISTER_CLASS(MenuManager)

}  // namespace game
