#pragma once

// What the driving sounds hear of the game, read from the scene once a frame:
// the player's vehicle and pedals, the bus's hold and doors, the level's set,
// the rain, and whether a voice is speaking. It only reads; the objects it
// reads are picked out once per scene.
#include <cstdint>
#include <vector>

#include "game/DrivingSounds.h"
#include "game/StationHold.h"

namespace engine {
class World;
class SceneObject;
class Vehicle;
class AudioSource;
struct InputFrame;
}  // namespace engine

namespace game {

struct RunRecord;
class PassengersController;

class SoundCueReader {
  public:
    // `hold`: the station hold as this frame left it.
    SoundCues read(const engine::World& world, const engine::InputFrame& input, const RunRecord& run,
                   const StationHold& hold);

  private:
    void find(const engine::World& world);

    std::uint64_t scene_ = 0;
    std::vector<const engine::Vehicle*> vehicles_;
    std::vector<const PassengersController*> controllers_;
    std::vector<const engine::SceneObject*> rain_;
    // The station announcements' and the level clock's sources.
    std::vector<const engine::AudioSource*> voices_;
};

// The set of surroundings a run's level is in.
Surroundings surroundingsOf(const RunRecord& run);

}  // namespace game
