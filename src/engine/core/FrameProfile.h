#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace engine {

// Where a frame's time goes, for the benches. Off unless a bench turns it on:
// then every phase of the frame adds its wall time here.
enum class FramePhase : int {
    PhysicsStep,       // Bullet's own step, nothing of ours
    PhysicsPoses,      // poses and vehicle input copied in and out of Bullet
    TriggerPlacement,  // trigger boxes put where their objects went
    TriggerPass,       // overlaps found and their hooks called
    Behaviours,
    Movers,  // the engine's own per-frame components (path movers, wheels)
    Sequences,
    LateUpdate,
    Count
};

inline constexpr std::array<const char*, static_cast<int>(FramePhase::Count)> kFramePhaseNames = {
    "physics step", "poses",  "trigger placement", "trigger pass",
    "behaviours",   "movers", "sequences",         "late update"};

struct FrameProfile {
    using Clock = std::chrono::steady_clock;

    bool enabled = false;
    std::array<std::int64_t, static_cast<int>(FramePhase::Count)> ns{};

    std::int64_t of(FramePhase p) const { return ns[static_cast<int>(p)]; }
    void clear() { ns.fill(0); }
};

// Adds the time from its making to its end to one phase, when profiling.
class PhaseTimer {
  public:
    PhaseTimer(FrameProfile& profile, FramePhase phase) : profile_(profile), phase_(phase) {
        if (profile_.enabled) start_ = FrameProfile::Clock::now();
    }
    ~PhaseTimer() {
        if (profile_.enabled)
            profile_.ns[static_cast<int>(phase_)] +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(FrameProfile::Clock::now() - start_)
                    .count();
    }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

  private:
    FrameProfile& profile_;
    FramePhase phase_;
    FrameProfile::Clock::time_point start_{};
};

}  // namespace engine
