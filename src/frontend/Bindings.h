#pragma once

// What the player's keys, controller and on-screen controls mean to the game:
// named actions bound to keys by name (SDL's key names, so a settings file
// reads "Up", "W", "Space"), turned into the input frame's axes, actions and
// key presses once per frame.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Input.h"

namespace frontend {

enum class Action {
    Accelerate,
    Brake,
    SteerLeft,
    SteerRight,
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

std::string_view actionName(Action a);
// A name SDL gives a key, exactly as it writes it ("Up", "W", "Keypad 8"):
// the only names a key press is ever matched against.
bool isKeyName(const std::string& name);
std::optional<Action> actionFromName(std::string_view name);
// Accelerate and brake press Up and Down for the game's own key checks, Back
// presses Escape, Camera presses C, whatever keys they are bound to. Reset
// has no key of the game's own to press.
std::optional<engine::Key> actionKey(Action a);
// The input frame's action a bound action stands for, if any (the pedals and
// the wheel are axes of the frame instead).
std::optional<engine::Action> frameAction(Action a);

class KeyBindings {
  public:
    static constexpr std::size_t kMaxKeysPerAction = 2;

    static KeyBindings defaults();

    const std::vector<std::string>& keys(Action a) const { return keys_[static_cast<std::size_t>(a)]; }
    // Makes `key` the first key of `a`, keeping one older key; a key serves one
    // action only. Every action keeps a key: when `key` was another action's
    // only one, that action takes the key `a` gives up in exchange. Returns
    // what the player should be told about such an exchange, or why the key
    // was refused; empty when there is nothing to say.
    std::string bind(Action a, const std::string& key);
    // Makes `keys` the keys of `a`, taking them from any other action, which
    // may be left with none: for loading a whole set, checked with unbound().
    void set(Action a, std::vector<std::string> keys);
    // The first action left without a key, if any.
    std::optional<Action> unbound() const;
    // The actions a key serves (one at most).
    std::optional<Action> actionOf(std::string_view key) const;

    friend bool operator==(const KeyBindings&, const KeyBindings&) = default;

  private:
    std::array<std::vector<std::string>, kActionCount> keys_;
};

// A game controller's state, axes -1 to 1 and triggers 0 to 1 as read.
struct PadState {
    float leftX = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    bool handbrake = false;
    bool horn = false;
    float rightX = 0.0f, rightY = 0.0f;  // looking around
};

// The on-screen touch controls held this frame.
struct TouchState {
    bool left = false, right = false, accelerate = false, brake = false;
    // Held only for drawing: a finger going down on one presses its action.
    bool camera = false, reset = false;
    bool horn = false;  // sounds while held, as its key does
    bool indicatorLeft = false, indicatorRight = false;
    bool lights = false;
    bool handbrake = false;
    // The wheel on the screen or the phone's tilt, -1 left to 1 right; the
    // arrow buttons, where shown, go over it.
    float steer = 0.0f;
};

// Analog values close to rest read as rest, and the rest of the travel is
// stretched so that full deflection still gives 1.
float applyDeadZone(float value, float deadZone);

class ControlMapper {
  public:
    explicit ControlMapper(KeyBindings bindings = KeyBindings::defaults()) : bindings_(std::move(bindings)) {}
    const KeyBindings& bindings() const { return bindings_; }
    void setBindings(KeyBindings b) { bindings_ = std::move(b); }

    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    // Focus loss: nothing stays held.
    void releaseAll();
    bool held(Action a) const;

    // The engine key presses a key going down makes: its own key, when the
    // engine knows it, and its action's key.
    std::vector<engine::Key> pressesFor(const std::string& key) const;
    // A key went down: its key presses and its action go into the frame.
    void press(const std::string& key, engine::InputFrame& frame) const;

    // Writes the driving axes and held actions of the coming frame.
    void apply(engine::InputFrame& input, const PadState& pad, const TouchState& touch) const;

  private:
    KeyBindings bindings_;
    std::set<std::string, std::less<>> down_;
};

}  // namespace frontend
