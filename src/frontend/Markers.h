#pragma once

// The glowing columns over the bus stations still to be served: which scene
// objects are station zones, what kind, and the column each one gets.
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
class SceneObject;
class BoxCollider;
}  // namespace engine

namespace frontend {

class Frustum;

enum class StationKind { None, PickUp, DropOff };

// By the zone's tag, as the route controller reads it; "Final" counts as a drop-off.
StationKind stationKind(std::string_view tag);

// The trigger volume that makes an active object a station zone: its first
// enabled trigger box, on an object tagged with a station kind. nullptr otherwise.
const engine::BoxCollider* stationZone(const engine::SceneObject& o);

// One instance of the marker draw. The column stands on the zone's footprint:
// origin + s * across + t * along for s, t in [-1, 1], rising `origin.w` metres.
struct StationMarker {
    glm::vec4 origin;  // footprint centre at the zone's floor; w: column height
    glm::vec4 across;  // half the footprint along the zone's own x axis
    glm::vec4 along;   // half the footprint along the zone's own z axis
    glm::vec4 color;   // rgb of the zone, a: glow strength this moment
};

inline constexpr glm::vec3 kPickUpColor{0.2f, 0.55f, 0.85f};
inline constexpr glm::vec3 kDropOffColor{0.9f, 0.45f, 0.15f};
inline constexpr float kMarkerMinHeight = 3.0f;
inline constexpr float kMarkerMaxHeight = 16.0f;

// Near columns stay low so they cover little of the view; far ones grow so
// they still show over the roofs.
float markerHeight(float eyeDistance);
// A slow breathing between about two thirds and full strength.
float markerGlow(double seconds);

// The marker of one zone (see stationZone), its colour that of the zone's
// visible pad when it has one.
std::optional<StationMarker> stationMarker(const engine::SceneObject& o, const glm::vec3& eye,
                                           double seconds);

// Every active station zone's marker in scene order; those outside `view`
// are left out when it is given.
void gatherStationMarkers(const engine::Scene& scene, const glm::vec3& eye, double seconds,
                          const Frustum* view, std::vector<StationMarker>& out);

}  // namespace frontend
