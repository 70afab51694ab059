#include "frontend/Markers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "frontend/SceneView.h"

namespace frontend {

StationKind stationKind(std::string_view tag) {
    if (tag == "Pickup" || tag == "Pick_2" || tag == "Pick_3") return StationKind::PickUp;
    if (tag == "Drop" || tag == "Drop_2" || tag == "Drop_3" || tag == "FinalDrop" || tag == "Final")
        return StationKind::DropOff;
    return StationKind::None;
}

const engine::BoxCollider* stationZone(const engine::SceneObject& o) {
    if (!o.activeInHierarchy() || stationKind(o.tag()) == StationKind::None) return nullptr;
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (c->enabled() && c->isTrigger) return c;
    return nullptr;
}

float markerHeight(float eyeDistance) {
    return std::clamp(eyeDistance * 0.1f, kMarkerMinHeight, kMarkerMaxHeight);
}

float markerGlow(double seconds) {
    constexpr double kTwoPi = 6.283185307179586;
    const double wave = std::sin(seconds * kTwoPi * 0.6);
    return static_cast<float>(0.82 + 0.18 * wave);
}

namespace {

// The pad the level draws for the zone, so that column and pad agree.
std::optional<glm::vec3> padColor(const engine::SceneObject& o) {
    for (const engine::MeshRenderer* m : o.getComponents<engine::MeshRenderer>())
        if (m->enabled() && m->material) {
            const engine::Color& c = m->material->color;
            return glm::vec3(c.r, c.g, c.b);
        }
    return std::nullopt;
}

}  // namespace

std::optional<StationMarker> stationMarker(const engine::SceneObject& o, const glm::vec3& eye,
                                           double seconds) {
    const engine::BoxCollider* zone = stationZone(o);
    if (!zone) return std::nullopt;
    const glm::vec3 half = zone->size * o.lossyScale() * 0.5f;
    const glm::quat turn = o.rotation();
    const glm::vec3 floor = o.transformPoint(zone->center) - turn * glm::vec3(0.0f, std::fabs(half.y), 0.0f);
    const glm::vec3 kindColor = stationKind(o.tag()) == StationKind::PickUp ? kPickUpColor : kDropOffColor;
    StationMarker m;
    m.origin = glm::vec4(floor, markerHeight(glm::length(floor - eye)));
    m.across = glm::vec4(turn * glm::vec3(half.x, 0.0f, 0.0f), 0.0f);
    m.along = glm::vec4(turn * glm::vec3(0.0f, 0.0f, half.z), 0.0f);
    m.color = glm::vec4(padColor(o).value_or(kindColor), markerGlow(seconds));
    return m;
}

void gatherStationMarkers(const engine::Scene& scene, const glm::vec3& eye, double seconds,
                          const Frustum* view, std::vector<StationMarker>& out) {
    for (const auto& o : scene.objects()) {
        const std::optional<StationMarker> m = stationMarker(*o, eye, seconds);
        if (!m) continue;
        const glm::vec3 middle = glm::vec3(m->origin) + glm::vec3(0.0f, m->origin.w * 0.5f, 0.0f);
        const float radius =
            glm::length(glm::vec3(m->across)) + glm::length(glm::vec3(m->along)) + m->origin.w;
        if (view && !view->intersectsSphere(middle, radius)) continue;
        out.push_back(*m);
    }
}

}  // namespace frontend
