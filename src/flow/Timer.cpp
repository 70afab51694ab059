#include "flow/Timer.h"

#include "engine/scene/Describe.h"

namespace game {

void Timer::describe(engine::ClassBuilder<Timer>& c) {
    c.staticField("GameOverChecker", &Timer::GameOverChecker, 0);
    c.staticField("stop", &Timer::stop, false);
}
REGISTER_CLASS(Timer)

}  // namespace game
