/*
 * Keeps the table of which key names serve which action and turns key, controller and touch state
 * into engine input. Key edits go through one helper that first strips the key from every action,
 * which is what keeps a key on one action at most. A key going down takes two paths: keyDown()
 * records it so that held() and apply() see it for as long as it stays down, while press() puts
 * one-off key presses and actions into the frame. A caller therefore needs both calls for a new
 * key press, and apply() for each frame's axes.
 */
#include "frontend/Bindings.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {
// Indexed by the value of Action, so the order here must follow the enum exactly.
constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "Accelerate", "Brake", "SteerLeft", "SteerRight",    "Handbrake",      "Back",
    "Camera",     "Reset", "Horn",      "IndicatorLeft", "IndicatorRight", "Lights"};
}

std::string_view actionName(Action a) {
    return kActionNames[static_cast<std::size_t>(a)];
}

bool isKeyName(const std::string& name) {
    // SDL reads names in any case ("up", "w") but writes one: a name of a
    // different case would never match a key going down.
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    return key != SDLK_UNKNOWN && name == SDL_GetKeyName(key);
}

// The match is exact and case-sensitive, so "brake" finds nothing where "Brake" does.
std::optional<Action> actionFromName(std::string_view name) {
    for (int i = 0; i < kActionCount; ++i)
        if (kActionNames[static_cast<std::size_t>(i)] == name) return static_cast<Action>(i);
    return std::nullopt;
}

std::optional<engine::Key> actionKey(Action a) {
    switch (a) {
        case Action::Accelerate:
            return engine::Key::Up;
        case Action::Brake:
            return engine::Key::Down;
        case Action::SteerLeft:
            return engine::Key::Left;
        case Action::SteerRight:
            return engine::Key::Right;
        case Action::Handbrake:
            return engine::Key::Space;
        case Action::Back:
            return engine::Key::Escape;
        case Action::Camera:
            return engine::Key::C;
        default:
            break;
    }
    return std::nullopt;
}

KeyBindings KeyBindings::defaults() {
    KeyBindings b;
    b.set(Action::Accelerate, {"Up", "W"});
    b.set(Action::Brake, {"Down", "S"});
    b.set(Action::SteerLeft, {"Left", "A"});
    b.set(Action::SteerRight, {"Right", "D"});
    b.set(Action::Handbrake, {"Space"});
    b.set(Action::Back, {"Escape"});
    b.set(Action::Camera, {"C"});
    b.set(Action::Reset, {"R"});
    b.set(Action::Horn, {"H"});
    b.set(Action::IndicatorLeft, {"Q"});
    b.set(Action::IndicatorRight, {"E"});
    b.set(Action::Lights, {"L"});
    return b;
}

namespace {
// Moves the key to the front of the action's list and drops the oldest beyond the limit: taking
// "I" for {"Up", "W"} leaves {"I", "Up"}. It can leave another action with no key, so callers that
// must prevent that check first.
void take(std::array<std::vector<std::string>, kActionCount>& keys, Action a, const std::string& key) {
    // The action's own list is stripped too, so a key it already has moves to the front instead of
    // appearing twice.
    for (auto& list : keys) list.erase(std::remove(list.begin(), list.end(), key), list.end());
    auto& list = keys[static_cast<std::size_t>(a)];
    list.insert(list.begin(), key);
    if (list.size() > KeyBindings::kMaxKeysPerAction) list.resize(KeyBindings::kMaxKeysPerAction);
}
}  // namespace

std::string KeyBindings::bind(Action a, const std::string& key) {
    if (key.empty()) return "a key needs a name";
    const std::optional<Action> owner = actionOf(key);
    auto& list = keys_[static_cast<std::size_t>(a)];
    // Plainly taking the owner's only key would leave it empty, so the two actions swap. With
    // Handbrake on {"Space"} and Accelerate on {"Up", "W"}, binding Space to Accelerate gives
    // Handbrake {"Up"} and Accelerate {"Space", "W"}.
    if (owner && *owner != a && keys(*owner).size() == 1) {
        if (list.empty())
            return key + " is the only key of " + std::string(actionName(*owner)) + " and " +
                   std::string(actionName(a)) + " has none to give it";
        // Copied, not referenced, because the erase below destroys the element.
        const std::string given = list.front();
        list.erase(list.begin());
        keys_[static_cast<std::size_t>(*owner)] = {given};
        take(keys_, a, key);
        return std::string(actionName(*owner)) + " took " + given + " (" + key + " was its only key)";
    }
    // Here the key is free, already belongs to this action, or leaves its owner one other key.
    take(keys_, a, key);
    return {};
}

void KeyBindings::set(Action a, std::vector<std::string> keys) {
    keys_[static_cast<std::size_t>(a)].clear();
    // Applied oldest first, so that the first key given stays first.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (!it->empty()) take(keys_, a, *it);
}

// Goes in enum order, so with several actions empty it reports the lowest one.
std::optional<Action> KeyBindings::unbound() const {
    for (int i = 0; i < kActionCount; ++i)
        if (keys_[static_cast<std::size_t>(i)].empty()) return static_cast<Action>(i);
    return std::nullopt;
}

std::optional<Action> KeyBindings::actionOf(std::string_view key) const {
    for (int i = 0; i < kActionCount; ++i) {
        const auto& list = keys_[static_cast<std::size_t>(i)];
        if (std::find(list.begin(), list.end(), key) != list.end()) return static_cast<Action>(i);
    }
    return std::nullopt;
}

// With a dead zone of 0.15, an input of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, so the output
// rises from 0 at the zone's edge without a jump. The sign is put back at the end, and readings
// slightly beyond full travel are capped at 1.
float applyDeadZone(float value, float deadZone) {
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone) return 0.0f;
    const float scaled = std::fmin(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
    return value < 0.0f ? -scaled : scaled;
}

void ControlMapper::keyDown(const std::string& key) {
    down_.insert(key);
}
// A release with no recorded press is ignored, as happens when releaseAll() ran while the key was
// still down.
void ControlMapper::keyUp(const std::string& key) {
    auto it = down_.find(key);
    if (it != down_.end()) down_.erase(it);
}
void ControlMapper::releaseAll() {
    down_.clear();
}

// Either key is enough, so letting go of one while the other is down keeps the action held.
// Bindings are looked up on each call, so a rebinding applies to keys already down.
bool ControlMapper::held(Action a) const {
    for (const std::string& k : bindings_.keys(a))
        if (down_.count(k)) return true;
    return false;
}

// The key's own engine key comes first, then its action's, without repeats: under the defaults Up
// yields Up once, while Space bound to Accelerate would yield Space and Up.
std::vector<engine::Key> ControlMapper::pressesFor(const std::string& key) const {
    std::vector<engine::Key> out;
    bool known = false;
    // SDL names letter keys in upper case, as the engine does; "Return" and "Escape" match too.
    const engine::Key own = engine::keyFromName(key, &known);
    if (known) out.push_back(own);
    if (const auto a = bindings_.actionOf(key)) {
        const std::optional<engine::Key> k = actionKey(*a);
        if (k && std::find(out.begin(), out.end(), *k) == out.end()) out.push_back(*k);
    }
    return out;
}

std::optional<engine::Action> frameAction(Action a) {
    switch (a) {
        case Action::Handbrake:
            return engine::Action::Handbrake;
        case Action::Back:
            return engine::Action::Back;
        case Action::Camera:
            return engine::Action::Camera;
        case Action::Reset:
            return engine::Action::Reset;
        case Action::Horn:
            return engine::Action::Horn;
        case Action::IndicatorLeft:
            return engine::Action::IndicatorLeft;
        case Action::IndicatorRight:
            return engine::Action::IndicatorRight;
        case Action::Lights:
            return engine::Action::Lights;
        default:
            return std::nullopt;
    }
}

// Leaves the set of held keys alone, so it does not by itself make held() true.
void ControlMapper::press(const std::string& key, engine::InputFrame& frame) const {
    for (engine::Key k : pressesFor(key)) frame.pressKey(k);
    if (const auto a = bindings_.actionOf(key))
        if (const auto f = frameAction(*a)) frame.press(*f);
}

void ControlMapper::apply(engine::InputFrame& input, const PadState& pad, const TouchState& touch) const {
    constexpr float kStickDeadZone = 0.15f;
    constexpr float kTriggerDeadZone = 0.05f;
    const float keyThrottle = held(Action::Accelerate) || touch.accelerate ? 1.0f : 0.0f;
    // Digital and analog pedals are not added: the stronger wins below, so a held key gives full
    // braking however lightly the trigger is pressed.
    const float keyBrake = held(Action::Brake) || touch.brake ? 1.0f : 0.0f;
    // Left and right together cancel to 0, which lets the wheel, tilt or stick steer instead.
    const float keySteer = static_cast<float>((held(Action::SteerRight) || touch.right) -
                                              (held(Action::SteerLeft) || touch.left));
    const float padSteer = applyDeadZone(pad.leftX, kStickDeadZone);
    input.throttle = std::fmax(keyThrottle, applyDeadZone(pad.rightTrigger, kTriggerDeadZone));
    input.brake = std::fmax(keyBrake, applyDeadZone(pad.leftTrigger, kTriggerDeadZone));
    // A NaN would compare unequal to 0, be chosen as the steering and pass through the clamp, so
    // non-finite values count as no touch steering.
    const float touchSteer = std::isfinite(touch.steer) ? touch.steer : 0.0f;
    // The first non-zero source wins, in the order keys and arrow buttons, wheel or tilt, then
    // stick; they are never summed.
    input.steer = std::clamp(keySteer != 0.0f     ? keySteer
                             : touchSteer != 0.0f ? touchSteer
                                                  : padSteer,
                             -1.0f, 1.0f);
    // Written on every call, false included, so letting go of the last source ends the hold.
    input.hold(engine::Action::Handbrake, held(Action::Handbrake) || pad.handbrake || touch.handbrake);
    input.hold(engine::Action::Horn, held(Action::Horn) || pad.horn || touch.horn);
}

}  // namespace frontend
