#pragma once

// The paved surface of a level as it is drawn: the road strips, the widened
// junction corners and the link road (asphalt and dirt lying on the ground).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderers.h"

namespace content_testing {

class Paving {
  public:
    explicit Paving(const engine::Scene& scene) {
        for (const auto& o : scene.objects()) {
            if (!o->activeInHierarchy()) continue;
            for (const engine::MeshRenderer* m : o->getComponents<engine::MeshRenderer>()) {
                if (!m->isActiveAndEnabled() || !m->material.get()) continue;
                const std::string& name = m->material->name;
                const bool flat = m->shape == engine::Shape::Plane || m->size.y < 0.2f;
                if ((name == "Asphalt" || name == "Dirt") && flat)
                    rects_.push_back({o.get(), m->center, m->size * 0.5f});
            }
        }
    }
    bool empty() const { return rects_.empty(); }
    bool holds(const engine::Vec3& p) const {
        for (const Rect& r : rects_) {
            const engine::Vec3 l = r.object->inverseTransformPoint(p) - r.centre;
            if (std::abs(l.x) <= r.half.x && std::abs(l.z) <= r.half.z) return true;
        }
        return false;
    }

  private:
    struct Rect {
        const engine::SceneObject* object;
        engine::Vec3 centre, half;
    };
    std::vector<Rect> rects_;
};

}  // namespace content_testing
