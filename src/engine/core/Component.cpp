/*
 * Turns changes of activation and of the enabled flag into awake, onEnable and onDisable calls.
 * The live_ flag pairs the last two, so the notify methods may be called repeatedly without
 * delivering the same hook twice running.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace engine {

World& Component::world() const {
    return object_->world();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

const std::string& Component::className() const {
    static const std::string unknown = "Component";
    return classInfo_ ? classInfo_->name : unknown;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->activeInHierarchy()) return;
    if (enabled)
        notifyEnable();
    else
        notifyDisable();
}

void Component::activate() {
    if (!awoken_) {
        // Set before the hook runs, so an activation from inside awake() cannot call it again.
        awoken_ = true;
        world().guarded(*this, "awake", [&] { awake(); });
    }
    // Tested after awake(), which may have disabled the component or deactivated its object.
    if (enabled_ && object_->activeInHierarchy()) notifyEnable();
}

void Component::deactivate() {
    notifyDisable();
}

void Component::notifyEnable() {
    if (live_) return;
    live_ = true;
    world().guarded(*this, "onEnable", [&] { onEnable(); });
    if (!started_ && !startQueued_) world().queueStart(*this);
}

void Component::notifyDisable() {
    if (!live_) return;
    live_ = false;
    world().guarded(*this, "onDisable", [&] { onDisable(); });
}

}  // namespace engine
