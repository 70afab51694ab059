#include "menus/SoundOff.h"

#include "engine/scene/Describe.h"

namespace game {

// The pause is one switch for all sound, not a count: hiding any of these
// panels lets the sound resume, even while another one is still shown.
void SoundOff::onEnable() {
    setListenerPause(true);
}

void SoundOff::onDisable() {
    setListenerPause(false);
}

void SoundOff::describe(engine::ClassBuilder<SoundOff>&) {}
REGISTER_CLASS(SoundOff)

}  // namespace game
