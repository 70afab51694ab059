/*
 * Implements one node of the scene tree: activation that spreads downward, world poses derived
 * from local values, and the attaching of components. Local position, rotation and scale are what
 * is stored. The setters call moved(), which marks the cached poses of the subtree stale, and the
 * next read of a world value rebuilds the stale part of the chain above it. The own active flag
 * can change at any time, but hooks hear of it only once the scene is live. Parent and child links
 * are plain pointers, while components are owned here.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/scene/Registry.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

World& SceneObject::world() const {
    return scene_->world();
}

void SceneObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    scene_->forgetTags();
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Looks at direct children only, active or not. When two share a name, the first in child order
// wins.
SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Before goLive() only the flag is recorded, and no hook runs.
    if (!scene_->live()) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy_;
    const bool now = parentActive && activeSelf_;
    // Switching on a child of an inactive parent gives now = false, which equals the current
    // state, so nothing is sent. The parent's own activation reaches that child later through its
    // flag.
    if (now != activeInHierarchy_) propagateActivation(now);
}

// Parent before children, components in order. A hook may change activation
// again; every step re-checks that the change it is delivering still holds.
void SceneObject::propagateActivation(bool active) {
    // Set before the hooks run, so that they see the new state and a nested setActive() compares
    // against it.
    activeInHierarchy_ = active;
    // Goes by index and reads the size again each round, because a hook may attach a component and
    // make the vector reallocate.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_ != active) return;
        if (active)
            components_[i]->activate();
        else
            components_[i]->deactivate();
    }
    // Comes after the round of deactivate() calls. Only behaviours own sequences, so other
    // components are passed over.
    if (!active)
        for (auto& c : components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->endSequences();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (activeInHierarchy_ != active) return;
        SceneObject* ch = children_[i];
        // A child whose own flag is off stays inactive either way. One that already has the new
        // state, perhaps through a hook, is not told twice.
        if (ch->activeSelf_ && ch->activeInHierarchy_ != active) ch->propagateActivation(active);
    }
}

void SceneObject::addChild(SceneObject* child) {
    children_.push_back(child);
}

void SceneObject::removeChild(SceneObject* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void SceneObject::setParent(SceneObject* parent) {
    if (parent == parent_) return;
    // Read before the link changes, since the same local values mean another pose under another
    // parent. World scale is not kept: the local scale stays as it is. An object at x = 5 moved
    // under an unrotated parent at x = 2 with scale 2 gets local x = 1.5.
    const Vec3 p = position();
    const Quat r = rotation();
    if (parent_) parent_->removeChild(this);
    parent_ = parent;
    if (parent_) parent_->addChild(this);
    // The new parent may be stale, and a valid pose must not sit below a stale one.
    moved();
    setPosition(p);
    setRotation(r);
    if (!scene_->live()) return;
    // An active object moved under an inactive parent is deactivated here, and the reverse.
    const bool now = (!parent_ || parent_->activeInHierarchy_) && activeSelf_;
    if (now != activeInHierarchy_) propagateActivation(now);
}

// This object and its ancestors whose cached poses are stale, nearest first;
// most chains fit the inline room.
class SceneObject::StaleChain {
  public:
    explicit StaleChain(const SceneObject& leaf) {
        // Stops at the first valid pose, because everything above that one is valid too.
        for (const SceneObject* o = &leaf; o && !o->poseValid_; o = o->parent_) {
            if (size_ < kInline)
                inline_[size_] = o;
            else {
                // The 33rd entry moves the chain over: the 32 inline pointers are copied first, so
                // deep_ holds the whole chain and one index serves both stores.
                if (deep_.empty()) deep_.assign(inline_, inline_ + kInline);
                deep_.push_back(o);
            }
            ++size_;
        }
    }
    int size() const { return size_; }
    // 0 is the one nearest the root.
    const SceneObject& fromTop(int i) const {
        // Entries are stored leaf first. With three of them, fromTop(0) reads slot 2 and
        // fromTop(2) reads the leaf in slot 0.
        const int at = size_ - 1 - i;
        return *(size_ <= kInline ? inline_[at] : deep_[static_cast<std::size_t>(at)]);
    }

  private:
    static constexpr int kInline = 32;
    const SceneObject* inline_[kInline];
    std::vector<const SceneObject*> deep_;
    int size_ = 0;
};

// Each pose is its parent's pose composed with the object's own local values;
// a stale one is worked out again from the nearest ancestor that still holds.
const SceneObject::Pose& SceneObject::cachedPose() const {
    if (poseValid_) return pose_;
    const StaleChain stale(*this);
    // Goes from the top down, so that each parent's pose_ is already valid when its child reads
    // it.
    for (int i = 0; i < stale.size(); ++i) {
        const SceneObject& o = stale.fromTop(i);
        if (!o.parent_) {
            o.pose_ = {o.localPosition_, o.localRotation_, o.localScale_};
        } else {
            const Pose& p = o.parent_->pose_;
            // Scale, then rotation, then offset: under an unrotated parent at x = 10 with scale 2,
            // local x = 3 becomes 16.
            o.pose_.position = p.position + p.rotation * (p.scale * o.localPosition_);
            o.pose_.rotation = p.rotation * o.localRotation_;
            // Multiplied axis by axis without regard to rotation, so the skew of a rotated child
            // under uneven scale is lost.
            o.pose_.scale = p.scale * o.localScale_;
        }
        o.poseValid_ = true;
    }
    return pose_;
}

// A valid pose always sits under valid ancestors, so a stale object's whole
// subtree is stale already and the walk stops there.
void SceneObject::invalidatePose() {
    poseValid_ = false;
    for (SceneObject* c : children_)
        if (c->poseValid_) c->invalidatePose();
}

SceneObject::Pose SceneObject::worldPose() const {
    return cachedPose();
}

Vec3 SceneObject::position() const {
    // A root's local values are its world values, so it answers without filling the cache.
    return parent_ ? cachedPose().position : localPosition_;
}

Quat SceneObject::rotation() const {
    return parent_ ? cachedPose().rotation : localRotation_;
}

Vec3 SceneObject::lossyScale() const {
    return parent_ ? cachedPose().scale : localScale_;
}

void SceneObject::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    moved();
}

void SceneObject::setRotation(const Quat& world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    moved();
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    const Pose& pose = cachedPose();
    return pose.position + pose.rotation * (pose.scale * local);
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    const Pose& pose = cachedPose();
    const Vec3 s = pose.scale;
    // An axis scaled to zero is divided by 1 instead, which keeps the result finite: an offset of
    // (4, 3, 5) under scale (2, 0, 1) gives (2, 3, 5).
    const Vec3 safe{s.x == 0.0f ? 1.0f : s.x, s.y == 0.0f ? 1.0f : s.y, s.z == 0.0f ? 1.0f : s.z};
    return (glm::inverse(pose.rotation) * (world - pose.position)) / safe;
}

void SceneObject::rotateLocal(const Vec3& localAxis, float degrees) {
    // Every wheel of every car turns by the same step about the same axis each
    // frame: that turn is worked out once, from the same bits, to the same bits.
    struct Turn {
        bool known = false;
        std::array<std::uint32_t, 4> key{};
        Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // One slot per thread, holding just the latest turn. Calls that alternate between two turns
    // work each one out again.
    static thread_local Turn last;
    const std::array<std::uint32_t, 4> key{
        std::bit_cast<std::uint32_t>(localAxis.x), std::bit_cast<std::uint32_t>(localAxis.y),
        std::bit_cast<std::uint32_t>(localAxis.z), std::bit_cast<std::uint32_t>(degrees)};
    if (!last.known || last.key != key) last = {true, key, angleAxis(degrees, glm::normalize(localAxis))};
    // Normalized every time, because rounding errors would otherwise build up over many small
    // turns.
    localRotation_ = glm::normalize(localRotation_ * last.turn);
    moved();
}

void SceneObject::rotateAround(const Vec3& point, const Vec3& worldAxis, float degrees) {
    const Quat turn = angleAxis(degrees, glm::normalize(worldAxis));
    // Only the offset from the point is turned: x = 3 turned 180 degrees about the y axis through
    // x = 1 has offset 2, which becomes -2, and ends at x = -1.
    setPosition(point + turn * (position() - point));
    // The turn goes on the left because its axis is in world space; rotateLocal() puts it on the
    // right.
    setRotation(turn * rotation());
}

const ClassInfo* registeredClass(const std::type_info& type) {
    return Registry::instance().find(std::type_index(type));
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    // The reference outlives the move below, which hands over the pointer and leaves the component
    // where it is.
    Component& c = *component;
    c.object_ = this;
    // typeid on the reference gives the most derived type, even when the caller passed a base
    // pointer.
    c.classInfo_ = Registry::instance().find(std::type_index(typeid(c)));
    components_.push_back(std::move(component));
    scene_->registerComponent(c);
    // On an inactive object the component waits for propagateActivation().
    if (activeInHierarchy_) c.activate();
    return c;
}

}  // namespace engine
