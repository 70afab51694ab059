/*
 * Rewrites the text from `i` on every update, so anything else written there is replaced and a
 * changed `i` shows.
 */
#include "freedrive/updatecheckpoints.h"

#include <string>

#include "engine/scene/Describe.h"

namespace game {

void updatecheckpoints::update() {
    checkpoints->text = std::to_string(i);
}

void updatecheckpoints::describe(engine::ClassBuilder<updatecheckpoints>& c) {
    c.field("i", &updatecheckpoints::i).field("checkpoints", &updatecheckpoints::checkpoints);
}
REGISTER_CLASS(updatecheckpoints)

}  // namespace game
