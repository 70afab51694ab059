/*
 * Blends objects between the pose they had at start and an offset pose, switched by named
 * booleans. onStart() records one rest pose per motion, and update() steps each motion's `t`
 * toward 0 or 1 and writes the blend. The two lists are matched by index, so `motions` must keep
 * its order after the start. setBool() moves nothing itself; the next update() reads the value.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Describe.h"

namespace engine {

template <>
struct FieldCodec<AnimatorMotion, void> {
    static constexpr const char* name = "motion";
    static void load(AnimatorMotion& m, const json& j, FieldContext& ctx) {
        // Only `param` is required; other absent keys keep their defaults. contains() comes first
        // because operator[] on a const json must not be given a missing key.
        if (!j.is_object() || !j.contains("param") || !j["param"].is_string())
            throw LoadError("a motion needs \"param\", found " + j.dump());
        m.param = j["param"].get<std::string>();
        if (j.contains("target")) FieldCodec<Ref<SceneObject>>::load(m.target, j["target"], ctx);
        if (j.contains("position")) FieldCodec<Vec3>::load(m.position, j["position"], ctx);
        if (j.contains("rotation")) FieldCodec<Vec3>::load(m.rotation, j["rotation"], ctx);
        if (j.contains("seconds")) FieldCodec<float>::load(m.seconds, j["seconds"], ctx);
    }
    static json dump(const AnimatorMotion& m) {
        return {{"param", m.param}, {"target", FieldCodec<Ref<SceneObject>>::dump(m.target)}};
    }
};

void Animator::setBool(std::string_view name, bool value) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        params_.emplace(std::string(name), value);
        setOrder_.emplace(std::string(name), world().nextOrder());
    } else {
        it->second = value;
        // Both maps gain a name together, so this lookup cannot miss.
        setOrder_.find(name)->second = world().nextOrder();
    }
}

std::uint64_t Animator::lastSet(std::string_view name) const {
    auto it = setOrder_.find(name);
    return it == setOrder_.end() ? 0 : it->second;
}

bool Animator::getBool(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void Animator::onStart() {
    rest_.clear();
    for (const AnimatorMotion& m : motions) {
        SceneObject* o = m.target ? m.target.get() : &object();
        rest_.push_back({o->localPosition(), o->localRotation(), 0.0f});
    }
}

void Animator::update() {
    const float dt = world().deltaTime();
    for (std::size_t i = 0; i < motions.size() && i < rest_.size(); ++i) {
        const AnimatorMotion& m = motions[i];
        Rest& r = rest_[i];
        const float goal = getBool(m.param) ? 1.0f : 0.0f;
        // The share of the whole motion covered this frame: 0.1 s of a 0.5 s motion is 0.2, so
        // five frames finish it. Zero or negative seconds finish it in one.
        const float stepT = m.seconds > 0.0f ? dt / m.seconds : 1.0f;
        const float before = r.t;
        r.t = goal > r.t ? std::min(goal, r.t + stepT) : std::max(goal, r.t - stepT);
        // A motion that has arrived writes nothing, leaving the object's pose free for other code
        // to set.
        if (r.t == before) continue;
        SceneObject* o = m.target ? m.target.get() : &object();
        o->setLocalPosition(r.position + m.position * r.t);
        // The turn is applied after the rest rotation, so about the object's own axes; at t = 0.5
        // a 90 degree turn gives 45.
        o->setLocalRotation(r.rotation * glm::slerp(Quat(1, 0, 0, 0), quatFromEuler(m.rotation), r.t));
    }
}

void Animator::describe(ClassBuilder<Animator>& c) {
    c.field("motions", &Animator::motions);
}
REGISTER_CLASS(Animator)

}  // namespace engine
