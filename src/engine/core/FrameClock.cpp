#include "engine/core/FrameClock.h"

#include <cmath>

namespace engine {

std::int64_t RunningClock::advance(double seconds) {
    if (!(seconds > 0.0)) return 0;
    const double ns = seconds * 1e9;
    const double whole = std::floor(ns);
    whole_ += static_cast<std::int64_t>(whole);
    fraction_ += ns - whole;
    if (fraction_ >= 1.0) {
        whole_ += 1;
        fraction_ -= 1.0;
    }
    const std::int64_t rounded = whole_ + (fraction_ >= 0.5 ? 1 : 0);
    const std::int64_t moved = rounded - ns_;
    ns_ = rounded;
    return moved;
}

int FixedSteps::advance(std::int64_t ns, int maxSteps) {
    elapsedNs_ += ns;
    int steps = 0;
    while (steps < maxSteps && dueNs(taken_ + 1) <= elapsedNs_) {
        ++steps;
        if (++taken_ == kPerSecond) {
            // A whole second is exactly 10^9 ns: start the next one from zero.
            taken_ = 0;
            elapsedNs_ -= dueNs(kPerSecond);
        }
    }
    if (dueNs(taken_ + 1) <= elapsedNs_) {
        // Too far behind: catching up would only fall further behind.
        elapsedNs_ = 0;
        taken_ = 0;
    }
    return steps;
}

}  // namespace engine
