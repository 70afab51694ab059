/*
 * Registers faila with an empty description, exposing no fields or operations.
 */
#include "freedrive/faila.h"

#include "engine/scene/Describe.h"

namespace game {

void faila::describe(engine::ClassBuilder<faila>&) {}
REGISTER_CLASS(faila)

}  // namespace game
