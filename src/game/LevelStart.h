#pragma once

#include <string>

namespace engine {
class World;
}

namespace game {

// Opens a level as its menu would: the menu's choices go into the static
// fields the level reads at start, then its scene is loaded at once. False,
// with the reason in `error`, when the scene cannot be loaded.
bool startBusLevel(engine::World& world, int level, int bus, std::string& error);
bool startFreeDriveLevel(engine::World& world, int level, int vehicle, std::string& error);

constexpr int kBusLevels = 20;
constexpr int kBuses = 5;  // the highest bus number; 0 is the first bus
constexpr int kFreeDriveLevels = 12;
constexpr int kVehicles = 4;  // the highest free-drive vehicle number

// The scenes the two kinds of level play in.
inline constexpr const char* kBusLevelScene = "GamePlay_kestrow";
inline constexpr const char* kFreeDriveScene = "First";

}  // namespace game
