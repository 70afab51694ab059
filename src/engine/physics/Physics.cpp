/*
 * Connects box colliders and bodies to the physics system and passes trigger events back to
 * components. Enabling a component attaches it and disabling detaches it, and without a physics
 * system these calls do nothing. Changes made to a body in between are passed on while it is
 * active and enabled; otherwise they stay in its fields.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Triggers.h"
#include "engine/scene/Describe.h"

namespace engine {

Rigidbody* BoxCollider::attachedBody() const {
    return object().getComponentInParent<Rigidbody>();
}

void BoxCollider::onEnable() {
    if (auto* p = world().physics()) p->attach(*this);
}
void BoxCollider::onDisable() {
    if (auto* p = world().physics()) p->detach(*this);
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger);
}
REGISTER_CLASS(BoxCollider)

void Rigidbody::setKinematic(bool kinematic) {
    // Setting the mode it already has must not stop a moving body, so this returns before the
    // velocities are zeroed.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    velocity = Vec3(0.0f);
    angularVelocity = Vec3(0.0f);
    if (isActiveAndEnabled())
        if (auto* p = world().physics()) p->changed(*this);
}

void Rigidbody::halt() {
    velocity = Vec3(0.0f);
    angularVelocity = Vec3(0.0f);
    if (isActiveAndEnabled())
        if (auto* p = world().physics()) p->halt(*this);
}

void Rigidbody::onEnable() {
    if (auto* p = world().physics()) p->attach(*this);
}
void Rigidbody::onDisable() {
    if (auto* p = world().physics()) p->detach(*this);
}

void Rigidbody::describe(ClassBuilder<Rigidbody>& c) {
    // isKinematic is bound to the member and not to setKinematic, so loading it neither clears the
    // velocities nor calls the physics.
    c.field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::kinematic_);
}
REGISTER_CLASS(Rigidbody)

namespace {
void deliver(SceneObject& o, TriggerEvent event, BoxCollider& other) {
    // Like the engines the game was written for, trigger messages also reach
    // disabled behaviours of an active object.
    if (!o.activeInHierarchy()) return;
    // Goes by index and reads the size afresh on each pass, because a callback may add components
    // to this object while the loop runs.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        switch (event) {
            case TriggerEvent::Enter:
                o.world().guarded(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
                break;
            case TriggerEvent::Stay:
                o.world().guarded(c, "onTriggerStay", [&] { c.onTriggerStay(other); });
                break;
            case TriggerEvent::Exit:
                o.world().guarded(c, "onTriggerExit", [&] { c.onTriggerExit(other); });
                break;
        }
    }
}
}  // namespace

void dispatchTrigger(TriggerEvent event, BoxCollider& self, BoxCollider& other) {
    SceneObject& own = self.object();
    Rigidbody* body = self.attachedBody();
    deliver(own, event, other);
    // A collider on a child of the body's object reaches both objects. When they are the same one,
    // the first delivery has covered it, and a second would run each callback twice.
    if (body && &body->object() != &own) deliver(body->object(), event, other);
}

}  // namespace engine
