#include "freedrive/levelfail.h"

#include "engine/scene/Describe.h"

namespace game {

void levelfail::onTriggerEnter(engine::BoxCollider& other) {
    if (other.object().tag() != "Player") return;
    start(enddelay());
    setListenerVolume(0.0f);
}

engine::Sequence levelfail::enddelay() {
    // Full speed first: entered during a finish's slow motion or the pause, the panel still comes in two
    // seconds.
    setTimeScale(1.0f);
    loading->setActive(true);
    co_await engine::wait(1.0);
    co_await engine::wait(1.0);
    loading->setActive(false);
    levelFail->setActive(true);
}

void levelfail::describe(engine::ClassBuilder<levelfail>& c) {
    c.field("levelFail", &levelfail::levelFail).field("loading", &levelfail::loading);
    c.sequence("enddelay", &levelfail::enddelay);
}
REGISTER_CLASS(levelfail)

}  // namespace game
