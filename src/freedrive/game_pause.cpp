/*
 * Shows or hides the pause panel and sets the time scale to match; the two exits load a scene by
 * name. The buttons are registered as named operations.
 */
#include "freedrive/game_pause.h"

#include "engine/scene/Describe.h"

namespace game {

void game_pause::pausebutton() {
    Pausepanel->setActive(true);
    setTimeScale(0.0f);
}

void game_pause::resumebutton() {
    Pausepanel->setActive(false);
    setTimeScale(1.0f);
}

void game_pause::restartbutton() {
    loadScene("GamePlay_kestrowfree");
    // Undoes the zero left by pausebutton, so the reloaded scene does not begin with time stopped.
    setTimeScale(1.0f);
}

void game_pause::homebutton() {
    loadScene("MainMenu_kestrow");
    setTimeScale(1.0f);
}

void game_pause::describe(engine::ClassBuilder<game_pause>& c) {
    c.field("Pausepanel", &game_pause::Pausepanel);
    c.op("pausebutton", &game_pause::pausebutton)
        .op("resumebutton", &game_pause::resumebutton)
        .op("restartbutton", &game_pause::restartbutton)
        .op("homebutton", &game_pause::homebutton);
}
REGISTER_CLASS(game_pause)

}  // namespace game
