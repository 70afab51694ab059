/*
 * Sets the active state of the object the component sits on, through four operations registered by
 * name so that a button's data can call them.
 */
#include "engine/ui/ObjectSwitch.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/Describe.h"

namespace engine {

void ObjectSwitch::activate() {
    object().setActive(true);
}

void ObjectSwitch::deactivate() {
    object().setActive(false);
}

void ObjectSwitch::setActive(bool active) {
    object().setActive(active);
}

// Flips the object's own flag, not activeInHierarchy, so an inactive parent does not affect the
// outcome.
void ObjectSwitch::toggle() {
    object().setActive(!object().activeSelf());
}

void ObjectSwitch::describe(ClassBuilder<ObjectSwitch>& c) {
    c.op("activate", &ObjectSwitch::activate)
        .op("deactivate", &ObjectSwitch::deactivate)
        .op("setActive", &ObjectSwitch::setActive)
        .op("toggle", &ObjectSwitch::toggle);
}
REGISTER_CLASS(ObjectSwitch)

}  // namespace engine
