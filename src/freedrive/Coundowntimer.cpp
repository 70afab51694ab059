/*
 * Runs one sequence from onStart that takes a second off totaltime, redraws both texts and then
 * tests for the loss. The static `complete`, set from outside, suppresses the loss but does not
 * stop the counting.
 */
#include "freedrive/Coundowntimer.h"

#include <limits>

#include "engine/scene/Describe.h"

namespace game {

std::string Coundowntimer::twoDigits(int v) {
    // Widened before negating, because the lowest int has no positive int counterpart.
    const long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

void Coundowntimer::onStart() {
    start(countdown());
}

// Equality, not "zero or below": the displays show 00:00 for a whole second
// first, and once past -1 the run is not lost a second time.
void Coundowntimer::timeOutTest() {
    if (totaltime != -1 || complete) return;
    over->setActive(true);
    setTimeScale(0.0f);
    setListenerVolume(0.0f);
}

engine::Sequence Coundowntimer::countdown() {
    timeOutTest();
    co_await engine::wait(1.0);
    for (;;) {
        // Counting goes on after the loss, so it halts at the lowest int rather than overflow.
        if (totaltime > std::numeric_limits<int>::min()) totaltime -= 1;
        minustes->text = twoDigits(totaltime / 60);
        // Division truncates toward zero: 125 gives "02" and "05", -1 gives "00" and "-01".
        seconds->text = twoDigits(totaltime % 60);
        timeOutTest();
        co_await engine::wait(1.0);
    }
}

void Coundowntimer::describe(engine::ClassBuilder<Coundowntimer>& c) {
    c.field("totaltime", &Coundowntimer::totaltime)
        .field("over", &Coundowntimer::over)
        .field("minustes", &Coundowntimer::minustes)
        .field("seconds", &Coundowntimer::seconds);
    c.sequence("countdown", &Coundowntimer::countdown);
    c.staticField("complete", &Coundowntimer::complete, false);
}
REGISTER_CLASS(Coundowntimer)

}  // namespace game
