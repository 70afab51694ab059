#pragma once

// The guide arrow at the top of the driving screen: where the player must
// drive next, worked out without any drawing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "frontend/Canvas.h"
#include "game/Route.h"
#include "game/StationHold.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace frontend {

enum class GuideKind { PickUp, DropOff, Gate };

struct GuideTarget {
    const engine::SceneObject* object = nullptr;
    glm::vec3 point{0.0f};  // where the vehicle has to get to
    GuideKind kind = GuideKind::Gate;
};

// The next place on the route: its target (see game::Route).
std::optional<GuideTarget> guideTarget(const game::Route& route);
// The same for a look at the scene that is not repeated every frame.
std::optional<GuideTarget> guideTarget(const engine::Scene& scene);

// Where `target` lies seen from `from` facing `heading`'s forward, in degrees
// in (-180, 180]: 0 straight ahead, positive to the right. Heights are ignored.
float bearingDegrees(const glm::vec3& from, const glm::quat& heading, const glm::vec3& target);
// Along the ground.
float groundDistance(const glm::vec3& a, const glm::vec3& b);

struct Guide {
    float bearing = 0.0f;   // degrees, as bearingDegrees
    float distance = 0.0f;  // metres
    GuideKind kind = GuideKind::Gate;
};

// For the active vehicle tagged "Player"; nothing without a vehicle or a target.
std::optional<Guide> guideFor(const engine::Scene& scene, const game::Route& route);
std::optional<Guide> guideFor(const engine::Scene& scene);

// Canvas layout: under the clock and the tip line at the top centre.
inline constexpr glm::vec2 kGuideArrowCenter{kCanvasWidth * 0.5f, 177.0f};
inline constexpr float kGuideArrowSize = 24.0f;
inline constexpr Rect kGuideLabel{kCanvasWidth * 0.5f - 45.0f, 205.0f, 90.0f, 26.0f};

// The arrow as triangles (three points each) in canvas units: pointing up the
// screen at bearing 0 and turned clockwise by the bearing. `size` is the
// distance from the centre to the tip.
std::vector<glm::vec2> arrowTriangles(glm::vec2 center, float size, float bearing);

// "85 m": whole metres.
std::string distanceLabel(float metres);

// The line that says why the bus stands at a station, and when it may go;
// empty while there is nothing to say.
std::string_view holdLine(game::HoldPhase phase);
// Under the guide's distance label, clear of the clock and the buttons.
inline constexpr float kHoldLineTop = 246.0f;
inline constexpr float kHoldLineHeight = 44.0f;
// How much lower the guide and the hold line sit on a portrait canvas.
inline constexpr float kPortraitHudDrop = 40.0f;

}  // namespace frontend
