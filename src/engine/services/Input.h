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

// What the player means, whatever the device: the game's actions, apart from
// the raw keys the behaviours check.
enum class Action : std::uint8_t {
    Handbrake,
    Back,
    Camera,
    Reset,
    Horn,
    IndicatorLeft,
    IndicatorRight,
    Lights,
    Count
};
inline constexpr int kActionCount = static_cast<int>(Action::Count);
std::string_view actionName(Action action);

// One frame of input, whoever built it: the player's bindings, the autopilot,
// a scenario script or a replay. Plain values, so a frame can be recorded and
// fed in again.
struct InputFrame {
    // Driving axes: throttle and brake 0 to 1, steer -1 (left) to 1.
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    // Looking around in this frame, in degrees (mouse drag or right stick).
    float lookX = 0.0f;
    float lookY = 0.0f;
    std::uint32_t held = 0;     // actions held down, a bit each
    std::uint32_t pressed = 0;  // actions that went down in this frame
    std::vector<Key> keys;      // keys that went down in this frame

    bool holds(Action a) const { return (held & bit(a)) != 0; }
    bool wasPressed(Action a) const { return (pressed & bit(a)) != 0; }
    void hold(Action a, bool down) { held = down ? held | bit(a) : held & ~bit(a); }
    void press(Action a) { pressed |= bit(a); }
    void pressKey(Key k) { keys.push_back(k); }
    // A new frame from the same controls: the driving axes and held actions
    // stay; the presses and the looking around are spent.
    void spendPresses() {
        pressed = 0;
        keys.clear();
        lookX = lookY = 0.0f;
    }

    friend bool operator==(const InputFrame&, const InputFrame&) = default;

    static constexpr std::uint32_t bit(Action a) { return 1u << static_cast<unsigned>(a); }
};

// The world's input: the frame being built for the next World::frame, and the
// frame in play. The behaviours ask the frame in play which keys went down.
class Input {
  public:
    // What the next frame will read; its owner writes it before the frame.
    InputFrame& next() { return next_; }
    // The frame in play.
    const InputFrame& current() const { return current_; }
    bool keyDown(Key key) const;

    // Shorthand for a key going down in the next frame.
    void press(Key key) { next_.pressKey(key); }

    // The frame that was being built comes into play; held controls carry on.
    void beginFrame() {
        current_ = next_;
        next_.spendPresses();
    }

  private:
    InputFrame next_;
    InputFrame current_;
};

}  // namespace engine
