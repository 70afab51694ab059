#pragma once

// The map in the corner of the driving screen, worked out without any
// drawing: the streets or tracks around the vehicle from above, the route
// still to drive, the stops still to serve and the vehicle itself, all as
// flat triangles in canvas units held inside the map's square.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Renderers.h"
#include "frontend/Canvas.h"
#include "game/Guidance.h"
#include "game/Route.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace frontend {

// A street or track from above: its four corners on the ground, (x, z).
struct MapStreet {
    std::array<glm::vec2, 4> corners;
};

// The materials the levels pave their streets and tracks with.
bool isRoadMaterial(std::string_view name);

// The scene's roads: the pieces in a road material are picked out once per
// scene, and their outlines worked out again only when a level or set of
// roads is switched on or off, never in a frame that changes nothing.
class MapStreets {
  public:
    const std::vector<MapStreet>& read(const engine::Scene& scene);

  private:
    const engine::Scene* scene_ = nullptr;
    std::uint64_t sceneNumber_ = 0;
    std::vector<const engine::MeshRenderer*> pieces_;
    std::vector<bool> shown_;  // each piece's, when the outlines were last made
    std::vector<MapStreet> streets_;
};

enum class MapOrientation { NorthUp, HeadingUp };
const char* orientationName(MapOrientation o);  // "north up", "heading up"

// The map's square on the canvas: under the buttons in the top-right corner,
// and in portrait under the guide and the station's line.
Rect minimapBox(float canvasWidth, float canvasHeight);
// The ground the map's side covers.
inline constexpr float kMapMetresAcross = 260.0f;

struct MapView {
    Rect box;             // canvas units
    glm::vec2 centre{0};  // the vehicle, on the ground
    glm::vec2 up{0, 1};   // the ground direction drawn up the map
    float scale = 1.0f;   // canvas units a metre
};
MapView mapView(const Rect& box, const glm::vec3& vehicle, const glm::quat& heading, MapOrientation o);
// A ground point on the canvas; heights are ignored.
glm::vec2 toMap(const MapView& v, const glm::vec3& world);
glm::vec2 toMap(const MapView& v, glm::vec2 ground);

// The part of a convex polygon inside `box`.
std::vector<glm::vec2> clipToRect(const std::vector<glm::vec2>& polygon, const Rect& box);

struct MapLayer {
    engine::Color color;
    std::vector<glm::vec2> triangles;  // three canvas points each
};
struct MapPicture {
    // In drawing order: the ground, the streets, the route, the stops, the vehicle.
    std::vector<MapLayer> layers;
};

// The whole map for one frame. `guidance` gives the vehicle's place on the
// route's line: what lies behind it is left off. `forward` is the vehicle's
// heading on the ground.
MapPicture mapPicture(const MapView& view, const std::vector<MapStreet>& streets, const game::Route& route,
                      const game::Guidance& guidance, glm::vec2 forward);

// For the active vehicle tagged "Player"; nothing without one.
std::optional<MapPicture> minimapFor(const engine::Scene& scene, const std::vector<MapStreet>& streets,
                                     const game::Route& route, const game::Guidance& guidance,
                                     MapOrientation o, float canvasWidth, float canvasHeight);

}  // namespace frontend
