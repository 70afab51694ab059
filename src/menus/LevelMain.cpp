/*
 * Has one operation, which loads the main menu scene and stores no number.
 */
#include "menus/LevelMain.h"

#include "engine/scene/Describe.h"

namespace game {

void LevelMain::Setlevelnumber() {
    loadScene("MainMenu");
}

void LevelMain::describe(engine::ClassBuilder<LevelMain>& c) {
    c.op("Setlevelnumber", &LevelMain::Setlevelnumber);
}
REGISTER_CLASS(LevelMain)

}  // namespace game
