/*
 * Shows the stored TotalCoins value in the text component of its own object, which is looked up
 * once at start and rewritten on every update.
 */
#include "menus/ScoreTextScript.h"

#include <string>

#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"

namespace game {

void ScoreTextScript::onStart() {
    text = object().getComponent<engine::Text>();
}

void ScoreTextScript::update() {
    text->text = std::to_string(prefs().getInt("TotalCoins"));
}

void ScoreTextScript::describe(engine::ClassBuilder<ScoreTextScript>& c) {
    c.staticField("CoinAmount", &ScoreTextScript::CoinAmount, 0);
    c.field("text", &ScoreTextScript::text);
}
REGISTER_CLASS(ScoreTextScript)

}  // namespace game
