/*
 * Releases the held object when a collider tagged "Player" enters.
 */
#include "freedrive/drop.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"

namespace game {

void drop::onTriggerEnter(engine::BoxCollider& other) {
    if (other.object().tag() != "Player") return;
    log("Collision");
    const engine::Ref<engine::Rigidbody> body = rocktro->getComponent<engine::Rigidbody>();
    // Made dynamic before activation, so the object is already subject to physics when it appears.
    body->setKinematic(false);
    rocktro->setActive(true);
}

void drop::describe(engine::ClassBuilder<drop>& c) {
    c.field("rocktro", &drop::rocktro);
}
REGISTER_CLASS(drop)

}  // namespace game
