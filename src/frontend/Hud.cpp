#include "frontend/Hud.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "freedrive/checkpoint.h"
#include "freedrive/finish.h"
#include "frontend/Markers.h"

namespace frontend {
namespace {

// The middle of the object's trigger volume, or the object itself.
glm::vec3 volumePoint(const engine::SceneObject& o) {
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (c->enabled() && c->isTrigger) return o.transformPoint(c->center);
    return o.position();
}

template <class T>
bool runs(const engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    const T* b = o.getComponent<T>();
    return b && b->enabled();
}

// The finish line stays in place after the vehicle arrives; only its marker goes.
bool finishAhead(const engine::SceneObject& o) {
    if (!runs<game::finish>(o)) return false;
    const engine::SpriteRenderer* s = o.getComponent<engine::SpriteRenderer>();
    return !s || s->enabled();
}

}  // namespace

std::optional<GuideTarget> guideTarget(const engine::Scene& scene) {
    const engine::SceneObject* gate = nullptr;
    const engine::SceneObject* finish = nullptr;
    for (const auto& o : scene.objects()) {
        if (stationZone(*o)) {
            const GuideKind kind =
                stationKind(o->tag()) == StationKind::PickUp ? GuideKind::PickUp : GuideKind::DropOff;
            return GuideTarget{o.get(), volumePoint(*o), kind};
        }
        if (!gate && runs<game::checkpoint>(*o)) gate = o.get();
        if (!finish && finishAhead(*o)) finish = o.get();
    }
    if (const engine::SceneObject* next = gate ? gate : finish)
        return GuideTarget{next, volumePoint(*next), GuideKind::Gate};
    return std::nullopt;
}

float bearingDegrees(const glm::vec3& from, const glm::quat& heading, const glm::vec3& target) {
    const glm::vec3 forward = heading * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec2 ahead(forward.x, forward.z), to(target.x - from.x, target.z - from.z);
    // The engine's frames are left-handed: seen from above, x is to the right of z.
    const glm::vec2 right(ahead.y, -ahead.x);
    if (glm::dot(to, to) < 1e-12f || glm::dot(ahead, ahead) < 1e-12f) return 0.0f;
    const float degrees = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, ahead)));
    return degrees <= -180.0f ? 180.0f : degrees;
}

float groundDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}

std::optional<Guide> guideFor(const engine::Scene& scene) {
    const engine::SceneObject* vehicle = scene.findWithTag("Player");
    if (!vehicle) return std::nullopt;
    const std::optional<GuideTarget> target = guideTarget(scene);
    if (!target) return std::nullopt;
    const glm::vec3 at = vehicle->position();
    return Guide{bearingDegrees(at, vehicle->rotation(), target->point), groundDistance(at, target->point),
                 target->kind};
}

std::vector<glm::vec2> arrowTriangles(glm::vec2 center, float size, float bearing) {
    // Pointing up (canvas y grows downwards), tip at distance 1 from the centre.
    static constexpr glm::vec2 kShape[] = {
        {0.0f, -1.0f},  {0.78f, -0.08f}, {-0.78f, -0.08f},  // head
        {-0.3f, -0.1f}, {0.3f, -0.1f},   {0.3f, 0.85f},
        {-0.3f, -0.1f}, {0.3f, 0.85f},   {-0.3f, 0.85f},  // shaft
    };
    const float a = glm::radians(bearing);
    const float c = std::cos(a), s = std::sin(a);
    std::vector<glm::vec2> out;
    out.reserve(std::size(kShape));
    // With y down this turn is clockwise on the screen.
    for (const glm::vec2& p : kShape)
        out.push_back(center + size * glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y));
    return out;
}

std::string distanceLabel(float metres) {
    const long whole = std::lround(std::max(0.0f, metres));
    return std::to_string(whole) + " m";
}

}  // namespace frontend
