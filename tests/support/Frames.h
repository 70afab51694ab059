#pragma once

// Frame lengths for running a world at a given frame rate, and the scaled
// time of every frame it ran, to tell in which frame something was due.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace testing_support {

// Steady at `fps`, or, with fps 0, drawn between 1/250 s and 0.12 s (beyond
// the longest frame the world takes) from a seeded generator.
class Frames {
  public:
    explicit Frames(int fps, unsigned seed = 0) : fps_(fps), seed_(seed), random_(seed) {}
    double next() { return fps_ ? 1.0 / fps_ : length_(random_); }
    std::string name() const {
        return fps_ ? std::to_string(fps_) + " fps" : "varying frames from seed " + std::to_string(seed_);
    }

  private:
    int fps_;
    unsigned seed_;
    std::mt19937 random_;
    std::uniform_real_distribution<double> length_{1.0 / 250, 0.12};
};

// The rates every timeline is held to.
inline std::vector<Frames> everyFrameRate() {
    return {Frames(30), Frames(50), Frames(60), Frames(144), Frames(0, 11), Frames(0, 12), Frames(0, 13)};
}

// The scaled time of each frame, by frame number.
class FrameTimes {
  public:
    void note(const engine::World& w) {
        at_.resize(static_cast<std::size_t>(w.frameCount()) + 1, -1);
        at_.back() = w.timeNs();
    }
    std::int64_t at(long long frame) const { return at_.at(static_cast<std::size_t>(frame)); }
    // The first frame after `after` whose time reaches `dueNs`; -1 when none ran yet.
    long long firstReaching(std::int64_t dueNs, long long after) const {
        for (auto f = static_cast<std::size_t>(after + 1); f < at_.size(); ++f)
            if (at_[f] >= dueNs) return static_cast<long long>(f);
        return -1;
    }

  private:
    std::vector<std::int64_t> at_;
};

}  // namespace testing_support
