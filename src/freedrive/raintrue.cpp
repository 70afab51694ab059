/*
 * Describes and registers the barishhojaway reference, with no behaviour attached.
 */
#include "freedrive/raintrue.h"

#include "engine/scene/Describe.h"

namespace game {

void raintrue::describe(engine::ClassBuilder<raintrue>& c) {
    c.field("barishhojaway", &raintrue::barishhojaway);
}
REGISTER_CLASS(raintrue)

}  // namespace game
