#include "menus/ScoreTextScript.h"

#include "engine/scene/Describe.h"

namespace game {

void ScoreTextScript::describe(engine::ClassBuilder<ScoreTextScript>& c) {
    c.staticField("CoinAmount", &ScoreTextScript::CoinAmount, 0);
}
REGISTER_CLASS(ScoreTextScript)

}  // namespace game
