/*
 * Registers faila2 with an empty description, exposing no fields or operations.
 */
#include "freedrive/faila2.h"

#include "engine/scene/Describe.h"

namespace game {

void faila2::describe(engine::ClassBuilder<faila2>&) {}
REGISTER_CLASS(faila2)

}  // namespace game
