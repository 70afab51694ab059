#pragma once

// The lamps the game lights on its vehicles' models beyond the brake lamps:
// the head lamps at dusk or in the rain (or as the player switches them), and
// the indicators blinking while the player signals, or while a traffic car's
// path or the autopilot's route turns at the next junction. It reads the
// scene and writes only the model renderers' lamps, which nothing of the
// game's rules reads.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderers.h"
#include "game/DrivingSounds.h"
#include "game/Route.h"

namespace engine {
class World;
class Scene;
class SceneObject;
class Path;
class PathMover;
struct InputFrame;
}  // namespace engine

namespace game {

// The way a line turns within `reach` metres ahead of a vehicle at `position`
// heading along `forward`, travelling the line whichever way `forward` points:
// a bend of more than `minDegrees` all told is signalled. Heights are ignored.
Indicator turnAhead(const std::vector<glm::vec3>& line, const glm::vec3& position, const glm::vec3& forward,
                    float reach = 35.0f, float minDegrees = 35.0f);

// A sky this dark (its colour's luminance) is dusk: the head lamps come on.
inline constexpr float kDuskSky = 0.3f;
bool isDusk(const engine::Scene& scene);

// The lamp in its blink `seconds` after it was switched on: lit first, at the
// relay's rate.
bool blinkLit(double seconds);

class VehicleLamps {
  public:
    // After the world's frame and the driving sounds': the player's indicator
    // is the one they tick for. `routeSignals`: the autopilot drives the
    // player's vehicle and signals its route's turns.
    void update(const engine::World& world, const engine::InputFrame& input, const DrivingSounds& sounds,
                bool routeSignals, double seconds);

    // The player's vehicle's lamps this frame.
    const engine::Lamps& player() const { return player_; }
    // Whether the head lamps are on because of the light or the weather, the
    // player's L aside.
    bool automatic() const { return automatic_; }

  private:
    void find(const engine::World& world);

    struct Car {
        const engine::SceneObject* object = nullptr;
        const engine::PathMover* mover = nullptr;
        const engine::Path* path = nullptr;  // the one `line` was read from
        std::vector<glm::vec3> line;
        std::vector<engine::ModelRenderer*> models;
        Indicator showing = Indicator::Off;
        double since = 0.0;  // when it began to blink
    };

    std::uint64_t scene_ = 0;
    std::vector<Car> traffic_;
    std::vector<const engine::SceneObject*> rain_;
    const engine::SceneObject* playerObject_ = nullptr;
    std::vector<engine::ModelRenderer*> playerModels_;
    RouteQuery route_;
    std::optional<bool> byHand_;  // the head lamps as the player last switched them
    bool automatic_ = false;
    engine::Lamps player_;
    double clock_ = 0.0;
    Indicator routeShowing_ = Indicator::Off;
    double routeSince_ = 0.0;
};

}  // namespace game
