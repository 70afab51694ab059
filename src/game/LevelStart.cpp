/*
 * Each start function stores its choices in its own menus' static fields, then loads its scene
 * through one shared helper. The fields must be set first, since the load happens within the call.
 */
#include "game/LevelStart.h"

#include "engine/core/World.h"
#include "menus/LevelSelection.h"
#include "menus/MenuManager.h"
#include "menus/RotateBus.h"

namespace game {
namespace {

bool load(engine::World& world, const char* scene, std::string& error) {
    // On success error keeps whatever it held.
    if (world.loadNow(scene)) return true;
    error = std::string("the scene \"") + scene + "\" cannot be loaded";
    return false;
}

}  // namespace

bool startBusLevel(engine::World& world, int level, int bus, std::string& error) {
    MenuManager::levelNumber = level;
    MenuManager::carSelected = bus;
    return load(world, kBusLevelScene, error);
}

bool startFreeDriveLevel(engine::World& world, int level, int vehicle, std::string& error) {
    LevelSelection::levelnumber = level;
    RotateBus::selectedCar = vehicle;
    return load(world, kFreeDriveScene, error);
}

}  // namespace game
