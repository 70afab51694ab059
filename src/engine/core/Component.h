#pragma once

#include <string>

namespace engine {

class SceneObject;
class World;
class BoxCollider;
using Collider = BoxCollider;
struct ClassInfo;

// Which frame phase a component's update() runs in.
enum class UpdatePhase {
    None,       // never updated
    Behaviour,  // the game's per-frame calls, in scene order
    Engine,     // engine components that move things (path movers, animators), after the behaviours
};

// Anything attached to a scene object. The lifecycle follows the object's
// activation: awake() once, on its first activation; onEnable() / onDisable()
// on every change of "active in hierarchy and enabled"; onStart() once, before
// the first update(); lateUpdate() after the frame's timed sequences.
class Component {
  public:
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // The registered class name ("BoxCollider", or a behaviour's own).
    const std::string& className() const;
    const ClassInfo* classInfo() const { return classInfo_; }

    virtual UpdatePhase updatePhase() const { return UpdatePhase::None; }
    virtual bool wantsLateUpdate() const { return false; }

    // Once, while its scene loads, active or not: fetch the files it will
    // show, so that the first frame it shows in does not wait for them.
    virtual void preload() {}
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}

  private:
    friend class SceneObject;
    friend class Scene;
    friend class World;

    // Engine side of the lifecycle: each guards its user hook.
    void activate();    // object became active in hierarchy
    void deactivate();  // object became inactive in hierarchy
    void notifyEnable();
    void notifyDisable();

    SceneObject* object_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable delivered and not yet matched by onDisable
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace engine
