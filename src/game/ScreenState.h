#pragma once

// What the front end shows of the behaviours' state, as plain data: whether
// it rains, the vehicle on display in the garage and the one chosen, and the
// bus levels' music switch. The front end reads this, never a behaviour's
// header, and changes nothing of it.
#include <optional>

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace game {

struct ScreenState {
    bool raining = false;
    // The vehicle the garage shows, by its number; none outside the garage.
    std::optional<int> garageVehicle;
    int selectedCar = 0;  // the vehicle the free drive will use
    bool music = true;    // the bus levels' music is on
};

// As the world stands now; a world without a scene has no rain and no garage.
ScreenState screenStateOf(const engine::World& world);

// A rain of the scene's is switched on and active.
bool raining(const engine::Scene& scene);

}  // namespace game
