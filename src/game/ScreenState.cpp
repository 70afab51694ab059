/*
 * Snapshots scene components and the behaviours' static fields into a plain ScreenState, where
 * rain and the garage vehicle need a scene but the chosen car and the music switch do not.
 */
#include "game/ScreenState.h"

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "freedrive/rainmanage.h"
#include "menus/RotateBus.h"
#include "passengers/PassengersController.h"

namespace game {

namespace {

std::optional<int> garageVehicle(const engine::Scene& scene) {
    const std::vector<RotateBus*> garages = scene.componentsOf<RotateBus>();
    // Only the first garage counts: if it is inactive the result is empty, whatever garages follow
    // it.
    const RotateBus* garage = garages.empty() ? nullptr : garages.front();
    if (!garage || !garage->object().activeInHierarchy()) return std::nullopt;
    return garage->temp;
}

}  // namespace

bool raining(const engine::Scene& scene) {
    const std::vector<rainmanage*> rains = scene.componentsOf<rainmanage>();
    return std::any_of(rains.begin(), rains.end(), [](const rainmanage* r) {
        return r->enabled() && r->object().activeInHierarchy();
    });
}

ScreenState screenStateOf(const engine::World& world) {
    ScreenState s;
    if (world.hasScene()) {
        s.raining = raining(world.scene());
        s.garageVehicle = garageVehicle(world.scene());
    }
    // Static fields outlive a scene, so these two are filled even when the world has none.
    s.selectedCar = RotateBus::selectedCar;
    s.music = PassengersController::sound;
    return s;
}

}  // namespace game
