#pragma once

// The route of the level being played, as plain data for whoever shows or
// drives it (guide arrow, station columns, autopilot, map): its stops in
// order, which one is next, and the line it follows. The classes that make an
// object a stop are known here and nowhere else; the station tags are the
// passengers' own (passengers/Station.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

// A station zone of a bus level (passengers/Station.h); the front end reads
// routes without seeing the behaviours' headers.
enum class Station;

enum class StopKind { PickUp, DropOff, Gate, Finish };
// "Final" ends the level without anyone alighting; it still counts as a drop-off.
StopKind stopKind(Station station);

// A stop's colour when the level paints nothing on it.
inline constexpr glm::vec3 kPickUpColor{0.2f, 0.55f, 0.85f};
inline constexpr glm::vec3 kDropOffColor{0.9f, 0.45f, 0.15f};
inline constexpr glm::vec3 kGateColor{0.1f, 0.8f, 0.3f};
inline constexpr glm::vec3 kFinishColor{1.0f, 1.0f, 1.0f};

// The ground a stop covers: floor + s * across + t * along for s, t in [-1, 1].
struct Footprint {
    glm::vec3 floor{0.0f};   // the middle of the volume's floor
    glm::vec3 across{0.0f};  // half the footprint along the stop's own x axis
    glm::vec3 along{0.0f};   // half the footprint along the stop's own z axis
    float halfWidth = 0.0f;  // the lengths of across and along, as the volume gives them
    float halfLength = 0.0f;
};

struct Stop {
    const engine::SceneObject* object = nullptr;  // which one it is; lives as long as its scene
    StopKind kind = StopKind::Gate;
    glm::vec3 point{0.0f};  // the middle of its trigger volume: where the vehicle has to get to
    Footprint footprint;    // of that volume; all at `point` when it has none
    glm::vec3 color{0.0f};  // its pad's, else its sign's, else its kind's
    bool open = false;      // shown now: driving into it serves it
    bool served = false;    // closed and behind the route's target (every closed one once none is left)
};

struct Route {
    // Only the level in play: a stop whose level is switched off is on no route.
    // Stations first, then gates, then finish lines, each in scene order.
    std::vector<Stop> stops;
    // The first open stop: on a bus level the next station (the held-back ones
    // are closed until the level opens them); in free drive the shown gate,
    // then the finish line until its marker goes.
    std::optional<std::size_t> target;
    // The path the route follows: the first active object named "Route" with
    // one, its points in world space as they were when it was first read.
    const engine::SceneObject* lineObject = nullptr;
    std::vector<glm::vec3> line;

    const Stop* next() const { return target ? &stops[*target] : nullptr; }
};

// Picks out the objects that can be stops or lines once per scene, then reads
// only those: a frame never walks the whole scene for its route. Keep one per
// reader, beside the world it reads.
class RouteQuery {
  public:
    // The route as the scene stands now.
    const Route& read(const engine::Scene& scene);

  private:
    struct Candidate {
        const engine::SceneObject* object;
        StopKind kind;
    };
    const engine::Scene* scene_ = nullptr;
    std::uint64_t sceneNumber_ = 0;
    std::vector<Candidate> stops_;                   // route order
    std::vector<const engine::SceneObject*> lines_;  // scene order
    Route route_;
};

// Once, walking the scene: for a look that is not repeated every frame.
Route routeOf(const engine::Scene& scene);

}  // namespace game
