/*
 * Reacts to the player's collider by playing a sound, showing this gate's number and swapping
 * itself for the next gate.
 */
#include "freedrive/checkpoint.h"

#include <string>

#include "engine/scene/Describe.h"

namespace game {

void checkpoint::onTriggerEnter(engine::BoxCollider& other) {
    if (other.object().tag() != "Player") return;
    log("Collision");
    Song->play();
    num->text = std::to_string(value);
    // With its object inactive, this gate is out of play until something activates it again.
    object().setActive(false);
    NextcheckPoint->setActive(true);
}

void checkpoint::describe(engine::ClassBuilder<checkpoint>& c) {
    c.field("NextcheckPoint", &checkpoint::NextcheckPoint)
        .field("num", &checkpoint::num)
        .field("value", &checkpoint::value)
        .field("Song", &checkpoint::Song);
}
REGISTER_CLASS(checkpoint)

}  // namespace game
