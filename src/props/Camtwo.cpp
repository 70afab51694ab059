#include "props/Camtwo.h"

#include "engine/scene/Describe.h"

namespace game {

void Camtwo::describe(engine::ClassBuilder<Camtwo>& c) {
    c.staticField("a", &Camtwo::a, 0);
}
REGISTER_CLASS(Camtwo)

}  // namespace game
