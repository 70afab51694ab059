/*
 * Starts a level by writing the level and the vehicle into registered static fields and then
 * loading the scene for that kind of level. The steps are joined with &&, so the first to fail
 * leaves its reason in error and the later ones are not run.
 */
#include "tools/LevelStart.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace tools {
namespace {

bool setStatic(const char* name, int value, std::string& error) {
    const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
    if (!s) {
        error = std::string("the static field \"") + name + "\" is not registered";
        return false;
    }
    s->set(nlohmann::json(value));
    return true;
}

bool load(engine::World& world, const char* scene, std::string& error) {
    if (world.loadNow(scene)) return true;
    error = std::string("the scene \"") + scene + "\" cannot be loaded (see the log above)";
    return false;
}

}  // namespace

// The statics are written before the load, so they already hold the choice when the scene comes
// up. If a later step fails, those already written keep their new values.
bool startBusLevel(engine::World& world, int level, int bus, std::string& error) {
    return setStatic("MenuManager.levelNumber", level, error) &&
           setStatic("MenuManager.carSelected", bus, error) && load(world, "GamePlay_kestrow", error);
}

bool startFreeDriveLevel(engine::World& world, int level, int vehicle, std::string& error) {
    return setStatic("LevelSelection.levelnumber", level, error) &&
           setStatic("RotateBus.selectedCar", vehicle, error) && load(world, "First", error);
}

}  // namespace tools
