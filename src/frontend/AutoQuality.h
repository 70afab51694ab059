#pragma once

// Auto quality: the highest level the machine draws at 60 frames a second,
// found while the game is played. Frame times go in, the level to draw comes
// out.
#include <array>

#include "frontend/RenderSettings.h"

namespace frontend {

class AutoQuality {
  public:
    static constexpr double kBudget = 1.0 / 60.0;
    // A frame counts as long past this: a vsynced frame that missed its
    // refresh shows twice as long, so small jitter never counts.
    static constexpr double kLongFrame = kBudget * 1.25;
    // Longer than this is a load or a stall, which no level would have avoided.
    static constexpr double kHitch = 0.25;
    // Half of the last second's frames long: the level does not hold.
    static constexpr int kWindow = 60;
    static constexpr int kLongInWindow = 30;
    // Frames in a row on time before a level up is tried; doubled each time
    // that level failed, and a level that failed twice is not tried again.
    static constexpr int kFirstTry = 180;
    static constexpr int kMaxFailures = 2;

    // Starts low, so that the first seconds of a slow machine never stutter.
    explicit AutoQuality(Quality start = Quality::Low) : level_(start) {}

    // One frame's own time (what it took, not a wait for a frame-rate cap).
    // Returns the level to draw from now on.
    Quality frame(double seconds);
    Quality level() const { return level_; }
    // A change of level or scene: what came before says nothing about now.
    void restartMeasure();

  private:
    static constexpr int kLevels = 3;
    static int index(Quality q) { return static_cast<int>(q); }
    void change(Quality to);

    Quality level_;
    std::array<bool, kWindow> long_{};  // the last frames, round
    int next_ = 0, seen_ = 0, longCount_ = 0;
    int goodRun_ = 0;
    std::array<int, kLevels> failures_{};
};

}  // namespace frontend
