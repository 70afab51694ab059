#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Component;
class Scene;
class World;
struct ClassInfo;

// The registered class of exactly this type, or nullptr.
const ClassInfo* registeredClass(const std::type_info& type);

// dynamic_cast<T*>(c), cheaper for a final class: every component carries its
// registered class, so one pointer compare answers, where a cast that misses
// compares type names all the way up the hierarchy.
template <class T, class C>
T* componentAs(C* c) {
    if constexpr (std::is_final_v<T>) {
        static const ClassInfo* const info = registeredClass(typeid(T));
        if (info) return c->classInfo() == info ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);
}

// An object of the current scene: name, tag, transform, children in order,
// components, activation. Owned by its Scene; everything else holds plain
// pointers, valid until the scene unloads.
class SceneObject {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    Scene& scene() const { return *scene_; }
    World& world() const;

    // Activation. activeInHierarchy = own flag and every ancestor's.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;  // nullptr when out of range
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* findChild(std::string_view name) const;
    // Moves this object under `parent` (nullptr: a root), keeping its world pose.
    void setParent(SceneObject* parent);
    std::string path() const;  // "Root/Child/Grandchild"

    // Transform: local values are stored, world values derived from the parents.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        moved();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        moved();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        moved();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) {
        localRotation_ = quatFromEuler(degrees);
        moved();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;  // lossy, as lossyScale()
    };
    // All three world values at once, for a caller that needs more than one.
    Pose worldPose() const;
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    // Turns about one of the object's own axes (the current rotation followed by the turn).
    void rotateLocal(const Vec3& localAxis, float degrees);
    // Turns about a world axis through a world point (position and rotation).
    void rotateAround(const Vec3& point, const Vec3& worldAxis, float degrees);
    void translate(const Vec3& world) { setPosition(position() + world); }

    // Components, in the order they were added.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object and its descendants, depth first. Inactive descendants only
    // when asked; the object itself is always searched.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

  private:
    friend class Scene;
    class StaleChain;
    const Pose& cachedPose() const;
    // The local transform or the parent changed: this world pose and every one below it are stale.
    void moved() {
        if (poseValid_) invalidatePose();
    }
    void invalidatePose();
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        for (SceneObject* ch : children_)
            if (includeInactive || ch->activeInHierarchy_) ch->collect(out, includeInactive);
    }
    void propagateActivation(bool active);
    void addChild(SceneObject* child);
    void removeChild(SceneObject* child);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable Pose pose_{};  // the world pose, while poseValid_
    mutable bool poseValid_ = false;
};

}  // namespace engine
