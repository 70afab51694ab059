#include "frontend/AutoQuality.h"

namespace frontend {

void AutoQuality::restartMeasure() {
    long_.fill(false);
    next_ = seen_ = longCount_ = goodRun_ = 0;
}

void AutoQuality::change(Quality to) {
    level_ = to;
    restartMeasure();
}

Quality AutoQuality::frame(double seconds) {
    if (!(seconds >= 0.0) || seconds > kHitch) return level_;
    const bool isLong = seconds > kLongFrame;
    if (seen_ == kWindow && long_[static_cast<std::size_t>(next_)]) --longCount_;
    long_[static_cast<std::size_t>(next_)] = isLong;
    if (isLong) ++longCount_;
    next_ = (next_ + 1) % kWindow;
    if (seen_ < kWindow) ++seen_;
    goodRun_ = isLong ? 0 : goodRun_ + 1;

    const int here = index(level_);
    if (longCount_ >= kLongInWindow) {
        if (here == 0) {
            // Nothing lower to go to: measure afresh rather than count this against Low.
            restartMeasure();
            return level_;
        }
        ++failures_[static_cast<std::size_t>(here)];
        change(static_cast<Quality>(here - 1));
        return level_;
    }
    if (here + 1 < kLevels) {
        const int failed = failures_[static_cast<std::size_t>(here + 1)];
        // Each failure doubles the proof wanted, so a level on the edge is not flipped in and out.
        if (failed < kMaxFailures && goodRun_ >= (kFirstTry << failed))
            change(static_cast<Quality>(here + 1));
    }
    return level_;
}

}  // namespace frontend
