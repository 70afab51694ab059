/*
 * Registers finish5 with the field and sequence list shared with finish.
 */
#include "freedrive/finish5.h"

#include "engine/scene/Describe.h"

namespace game {

void finish5::describe(engine::ClassBuilder<finish5>& c) {
    describeFinishLine(c);
}
REGISTER_CLASS(finish5)

}  // namespace game
