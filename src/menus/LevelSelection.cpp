/*
 * Takes the chosen level's number, shows a panel and loads the scene "First" after two waits. The
 * number is static, so it is still there for Cenable once the new scene has replaced this one.
 */
#include "menus/LevelSelection.h"

#include "engine/scene/Describe.h"

namespace game {

void LevelSelection::onStart() {
    setTimeScale(1.0f);
}

void LevelSelection::Setlevelnumber(int i) {
    // Stored before the sequence starts, as the scene it loads may read it.
    levelnumber = i;
    panal->setActive(true);
    start(LevelSelectionAds());
}

engine::Sequence LevelSelection::LevelSelectionAds() {
    setTimeScale(1.0f);
    co_await engine::wait(2.0);
    // Together with the wait before it, the panel stays up for 3 seconds before loading.
    co_await engine::wait(1.0);
    loadScene("First");
}

void LevelSelection::describe(engine::ClassBuilder<LevelSelection>& c) {
    c.staticField("levelnumber", &LevelSelection::levelnumber, 0);
    c.field("panal", &LevelSelection::panal)
        .field("L2", &LevelSelection::L2)
        .field("L3", &LevelSelection::L3)
        .field("L4", &LevelSelection::L4)
        .field("L5", &LevelSelection::L5)
        .field("L6", &LevelSelection::L6)
        .field("L7", &LevelSelection::L7)
        .field("L8", &LevelSelection::L8)
        .field("L9", &LevelSelection::L9)
        .field("L10", &LevelSelection::L10)
        .field("L11", &LevelSelection::L11)
        .field("L12", &LevelSelection::L12);
    c.op("Setlevelnumber", &LevelSelection::Setlevelnumber);
    c.sequence("LevelSelectionAds", &LevelSelection::LevelSelectionAds);
}
REGISTER_CLASS(LevelSelection)

}  // namespace game
