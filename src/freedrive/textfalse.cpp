/*
 * Deactivates TextFalse once, in awake, leaving later code free to show it.
 */
#include "freedrive/textfalse.h"

#include "engine/scene/Describe.h"

namespace game {

void textfalse::awake() {
    TextFalse->setActive(false);
}

void textfalse::describe(engine::ClassBuilder<textfalse>& c) {
    c.field("TextFalse", &textfalse::TextFalse);
}
REGISTER_CLASS(textfalse)

}  // namespace game
