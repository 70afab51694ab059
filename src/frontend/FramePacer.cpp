#include "frontend/FramePacer.h"

namespace frontend {

void FramePacer::setRate(double framesPerSecond) {
    const double period = framesPerSecond > 0.0 ? 1.0 / framesPerSecond : 0.0;
    if (period == period_) return;
    period_ = period;
    next_ = -1.0;
}

double FramePacer::waitAfter(double now) {
    if (period_ <= 0.0) return 0.0;
    next_ = next_ < 0.0 ? now + period_ : next_ + period_;
    if (next_ <= now) {
        // Late: this frame took its whole slot or more.
        next_ = now;
        return 0.0;
    }
    if (next_ > now + period_) next_ = now + period_;  // the clock went back
    return next_ - now;
}

}  // namespace frontend
