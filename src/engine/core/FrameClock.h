#pragma once

#include <cstdint>

namespace engine {

// A clock in whole nanoseconds that is the rounded running total of the
// frame lengths added to it. Rounding each frame on its own would lose up to
// half a nanosecond a frame, and at 1/144 s or 1/30 s those losses leave a
// whole second short of its last frame: a 1 s wait would need one frame more.
class RunningClock {
  public:
    // Adds `seconds` (nothing when not above 0); returns how many nanoseconds the clock moved.
    std::int64_t advance(double seconds);
    std::int64_t ns() const { return ns_; }

  private:
    std::int64_t whole_ = 0;  // whole nanoseconds of the running total
    double fraction_ = 0.0;   // and what is left below one, 0 to 1
    std::int64_t ns_ = 0;
};

// Fixed physics steps of 1/60 s on the same nanosecond grid as the clock:
// step k of a second is due at k/60 s rounded to the nanosecond, so a steady
// 1/60 s frame takes exactly one step and a steady 1/30 s frame exactly two.
class FixedSteps {
  public:
    static constexpr int kPerSecond = 60;

    // Scaled time moved on by `ns`; returns how many steps to take now, at
    // most `maxSteps`. A backlog beyond that is dropped.
    int advance(std::int64_t ns, int maxSteps);

  private:
    static std::int64_t dueNs(int step) {
        return (static_cast<std::int64_t>(step) * 1'000'000'000 + kPerSecond / 2) / kPerSecond;
    }
    std::int64_t elapsedNs_ = 0;  // since the start of the current second of steps
    int taken_ = 0;               // steps taken in that second
};

}  // namespace engine
