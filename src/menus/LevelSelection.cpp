#include "menus/LevelSelection.h"

#include "engine/scene/Describe.h"

namespace game {

void LevelSelection::describe(engine::ClassBuilder<LevelSelection>& c) {
    c.staticField("levelnumber", &LevelSelection::levelnumber, 0);
}
REGISTER_CLASS(LevelSelection)

}  // namespace game
