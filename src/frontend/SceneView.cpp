#include "frontend/SceneView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Rigidbody.h"

namespace frontend {

glm::mat4 viewMatrix(const glm::vec3& eye, const glm::quat& rotation) {
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    glm::mat4 v(1.0f);
    for (int i = 0; i < 3; ++i) {
        v[i][0] = right[i];
        v[i][1] = up[i];
        v[i][2] = -forward[i];
    }
    v[3][0] = -glm::dot(right, eye);
    v[3][1] = -glm::dot(up, eye);
    v[3][2] = glm::dot(forward, eye);
    return v;
}

glm::mat4 projectionMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float fov = std::clamp(fovYDegrees, 1.0f, 179.0f);
    const float n = std::max(nearPlane, 0.001f);
    const float f = std::max(farPlane, n * 1.001f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 0.01f), n, f);
}

Frustum::Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::intersectsSphere(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

glm::mat4 meshModel(const engine::MeshRenderer& m) {
    const engine::SceneObject& o = m.object();
    glm::mat4 model = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    model = glm::scale(model, o.lossyScale());
    model = glm::translate(model, m.center);
    return glm::scale(model, m.size);
}

void appendPieces(const engine::MeshRenderer& m, const glm::vec4& color,
                  std::array<std::vector<MeshInstance>, kMeshKinds>& into) {
    const auto shape = static_cast<std::size_t>(m.shape);
    if (m.shape != engine::Shape::Capsule) {
        if (shape < into.size()) into[shape].push_back({meshModel(m), color});
        return;
    }
    const engine::SceneObject& o = m.object();
    glm::mat4 base = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    base = glm::translate(glm::scale(base, o.lossyScale()), m.center);
    const glm::vec3 s = m.size;
    const float diameter = std::min(s.x, s.z);
    const float body = std::max(0.0f, s.y - diameter);
    const float cap = std::min(diameter, s.y);
    into[static_cast<std::size_t>(engine::Shape::Cylinder)].push_back(
        {glm::scale(base, {s.x, body, s.z}), color});
    for (float end : {-0.5f, 0.5f})
        into[static_cast<std::size_t>(engine::Shape::Sphere)].push_back(
            {glm::scale(glm::translate(base, {0.0f, end * body, 0.0f}), {s.x, cap, s.z}), color});
}

void useCoarseMeshes(std::array<std::vector<MeshInstance>, kMeshKinds>& meshes, const glm::vec3& eye) {
    const auto split = [&](std::size_t fine, std::size_t coarse) {
        std::vector<MeshInstance>& from = meshes[fine];
        const auto small = [&](const MeshInstance& m) {
            const float radius =
                0.5f * std::max({glm::length(glm::vec3(m.model[0])), glm::length(glm::vec3(m.model[1])),
                                 glm::length(glm::vec3(m.model[2]))});
            return radius < kCoarseBelow * glm::length(glm::vec3(m.model[3]) - eye);
        };
        const auto keep =
            std::stable_partition(from.begin(), from.end(), [&](const MeshInstance& m) { return !small(m); });
        meshes[coarse].insert(meshes[coarse].end(), keep, from.end());
        from.erase(keep, from.end());
    };
    split(static_cast<std::size_t>(engine::Shape::Cylinder), kCoarseCylinder);
    split(static_cast<std::size_t>(engine::Shape::Sphere), kCoarseSphere);
}

namespace {

glm::vec4 toVec(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Vehicles and figures: what moves by physics or along a path.
const engine::SceneObject* mover(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p->getComponent<engine::Rigidbody>() || p->getComponent<engine::PathMover>()) return p;
    return nullptr;
}

// A body's extent in its own heading frame (turned about y only), so the
// shadow of a bus turning a corner stays bus-shaped instead of growing into
// the square around it.
struct Footprint {
    glm::vec3 origin;
    float yaw, cosYaw, sinYaw;
    glm::vec3 lo{1e30f}, hi{-1e30f};

    explicit Footprint(const engine::SceneObject& body) : origin(body.position()) {
        const glm::vec3 forward = body.rotation() * glm::vec3(0, 0, 1);
        yaw = std::atan2(forward.x, forward.z);
        cosYaw = std::cos(yaw);
        sinYaw = std::sin(yaw);
    }
    void add(const glm::vec3& world) {
        const glm::vec3 d = world - origin;
        const glm::vec3 local{d.x * cosYaw - d.z * sinYaw, d.y, d.x * sinYaw + d.z * cosYaw};
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    glm::vec3 toWorld(const glm::vec3& local) const {
        return origin +
               glm::vec3{local.x * cosYaw + local.z * sinYaw, local.y, -local.x * sinYaw + local.z * cosYaw};
    }
};

}  // namespace

SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect, const game::Route& route) {
    SceneFrame f;
    if (const engine::Material* sky = scene.skybox) {
        f.skyColor = toVec(sky->color);
        f.horizonColor = toVec(sky->horizon);
    }
    if (const auto cam = scene.world().cameraRig().view(scene)) {
        f.hasCamera = true;
        f.eye = cam->position;
        f.view = viewMatrix(f.eye, cam->rotation);
        f.projection = projectionMatrix(cam->fieldOfView, aspect, cam->nearPlane, cam->farPlane);
        f.farPlane = cam->farPlane;
    }
    const Frustum frustum(f.projection * f.view);
    std::map<const engine::SceneObject*, Footprint> shadowCasters;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& comp : o->components()) {
            if (!comp->enabled()) continue;
            if (const auto* m = dynamic_cast<const engine::MeshRenderer*>(comp.get())) {
                const glm::mat4 model = meshModel(*m);
                const glm::vec3 center(model[3]);
                // The unit primitives fit in a sphere of radius sqrt(3)/2 before scaling.
                const float radius =
                    0.87f * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
                if (m->castShadow && m->shape != engine::Shape::Plane)
                    if (const engine::SceneObject* body = mover(*o)) {
                        Footprint& b = shadowCasters.try_emplace(body, *body).first->second;
                        for (int corner = 0; corner < 8; ++corner)
                            b.add(glm::vec3(model * glm::vec4((corner & 1) ? 0.5f : -0.5f,
                                                              (corner & 2) ? 0.5f : -0.5f,
                                                              (corner & 4) ? 0.5f : -0.5f, 1.0f)));
                    }
                if (f.hasCamera && !frustum.intersectsSphere(center, radius)) {
                    ++f.culled;
                    continue;
                }
                const glm::vec4 color =
                    m->material ? toVec(m->material->color) : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
                appendPieces(*m, color, color.a < 0.999f ? f.transparent : f.meshes);
            } else if (const auto* s = dynamic_cast<const engine::SpriteRenderer*>(comp.get())) {
                glm::mat4 model =
                    glm::translate(glm::mat4(1.0f), o->position()) * glm::mat4_cast(o->rotation());
                model = glm::scale(model, glm::vec3(s->size.x, 1.0f, s->size.y) * o->lossyScale());
                f.sprites.push_back({model, toVec(s->color)});
            }
        }
    }
    useCoarseMeshes(f.meshes, f.eye);
    useCoarseMeshes(f.transparent, f.eye);
    // Near ones first: what they cover is never shaded.
    for (auto& list : f.meshes)
        std::sort(list.begin(), list.end(), [&](const MeshInstance& a, const MeshInstance& b) {
            return glm::dot(glm::vec3(a.model[3]) - f.eye, glm::vec3(a.model[3]) - f.eye) <
                   glm::dot(glm::vec3(b.model[3]) - f.eye, glm::vec3(b.model[3]) - f.eye);
        });
    gatherStationMarkers(route, f.eye, scene.world().time(), f.hasCamera ? &frustum : nullptr, f.markers);
    for (const auto& [body, b] : shadowCasters) {
        const glm::vec3 c = b.toWorld({(b.lo.x + b.hi.x) * 0.5f, b.lo.y, (b.lo.z + b.hi.z) * 0.5f});
        const float rx = (b.hi.x - b.lo.x) * 0.6f, rz = (b.hi.z - b.lo.z) * 0.6f;
        if (f.hasCamera && !frustum.intersectsSphere(c, std::max(rx, rz))) continue;
        f.blobs.push_back({c, rx, rz, b.yaw});
    }
    return f;
}

SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect) {
    return buildSceneFrame(scene, aspect, game::routeOf(scene));
}

}  // namespace frontend
