#include "freedrive/rainstop.h"

#include "engine/scene/Describe.h"

namespace game {

void rainstop::onTriggerEnter(engine::BoxCollider& other) {
    if (other.object().tag() != "Player") return;
    // Its own flag: rain under an inactive parent still counts as on.
    rainstopp->setActive(!rainstopp->activeSelf());
}

void rainstop::describe(engine::ClassBuilder<rainstop>& c) {
    c.field("rainstopp", &rainstop::rainstopp);
}
REGISTER_CLASS(rainstop)

}  // namespace game
