#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Key : std::uint8_t {
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Space,
    Escape,
    Return,
    C,
    F11,
    F12,
    Count
};

Key keyFromName(std::string_view name, bool* ok = nullptr);
std::string_view keyName(Key key);

// Key-down queries for the frame, plus the analog driving controls the
// vehicles read. Whoever owns the input (front end, scenario runner, autopilot)
// presses keys before a frame; the frame makes them "went down this frame".
class Input {
  public:
    void press(Key key) { queued_.push_back(key); }
    bool keyDown(Key key) const;

    // Driving controls, each held until changed: throttle and brake 0 to 1, steer -1 (left) to 1.
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    bool handbrake = false;

    void beginFrame() {
        down_.swap(queued_);
        queued_.clear();
    }

  private:
    std::vector<Key> queued_;
    std::vector<Key> down_;
};

}  // namespace engine
