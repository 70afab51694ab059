/*
 * Registers rainmanage with an empty description and no behaviour.
 */
#include "freedrive/rainmanage.h"

#include "engine/scene/Describe.h"

namespace game {

void rainmanage::describe(engine::ClassBuilder<rainmanage>&) {}
REGISTER_CLASS(rainmanage)

}  // namespace game
