#pragma once

// Getting the player's vehicle going again when it is stuck or lies on its
// side: put back on its wheels, on the road, facing the way the route goes,
// behind the next stop so that nothing is skipped and nothing counts twice.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/Route.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace game {

struct Placement {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Where a vehicle at `at`, whose body reaches `reach` metres from its origin
// along the ground, goes back on `route`: on the line, at its nearest point no
// further on than the next open stop, moved back until it is clear of every
// stop's footprint and from the traffic cars standing at `traffic` (of the
// stops alone where no point behind is clear of both), and no nearer the next
// stop than `at` is; facing along the line. Where no point of the line behind the stop is that far from it (the
// vehicle went far past it), and with no line: where it stands, facing the
// next stop (moved back from it when it stands in one). The height
// is the line's (or its own); the caller puts it on the ground.
Placement placeOnRoute(const Route& route, glm::vec3 at, glm::quat rotation, float reach,
                       const std::vector<glm::vec3>& traffic = {});

class Recovery {
  public:
    // How long a vehicle may lie on its side or roof before it is righted.
    static constexpr double kTippedSeconds = 3.0;

    // Before the world's frame: a reset the player asked for.
    void reset(engine::World& world);
    // After the world's frame: a vehicle that has lain on its side long enough is righted.
    void watch(engine::World& world);

  private:
    engine::SceneObject* vehicle(engine::World& world);
    void putBack(engine::World& world, engine::SceneObject& vehicle);

    RouteQuery route_;
    engine::SceneObject* vehicle_ = nullptr;
    std::uint64_t sceneNumber_ = 0;
    static constexpr int kLookupEvery = 30;  // frames
    int framesToLookup_ = 0;
    double tippedSince_ = -1.0;  // scaled time; negative while upright
};

}  // namespace game
