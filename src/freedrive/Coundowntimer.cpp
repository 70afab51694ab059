#include "freedrive/Coundowntimer.h"

#include "engine/scene/Describe.h"

namespace game {

void Coundowntimer::describe(engine::ClassBuilder<Coundowntimer>& c) {
    c.staticField("complete", &Coundowntimer::complete, false);
}
REGISTER_CLASS(Coundowntimer)

}  // namespace game
