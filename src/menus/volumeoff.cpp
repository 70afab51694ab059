/*
 * Sets the listener volume to 0 or to 1; the earlier level is not remembered, so switching on
 * means full volume.
 */
#include "menus/volumeoff.h"

#include "engine/scene/Describe.h"

namespace game {

void volumeoff::volumeofF() {
    setListenerVolume(0.0f);
}

void volumeoff::volumeon() {
    setListenerVolume(1.0f);
}

void volumeoff::describe(engine::ClassBuilder<volumeoff>& c) {
    c.field("volumeOff", &volumeoff::volumeOff);
    c.op("volumeofF", &volumeoff::volumeofF).op("volumeon", &volumeoff::volumeon);
}
REGISTER_CLASS(volumeoff)

}  // namespace game
