#pragma once

// A player's hands for the autopilot: it plays the desktop game from its first
// screen as a person at the keyboard and mouse would. It clicks its way
// through the menus to a level, and there turns what the autopilot would do
// into presses and releases of the bound driving keys, so that everything goes
// through the same window events and bindings as a player's input.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "tools/Autopilot.h"

namespace engine {
class Button;
class Scene;
class Vehicle;
class World;
struct InputFrame;
}  // namespace engine

namespace frontend {

// Which level the pilot plays: "bus:N" (bus levels 1 to 20) or "free:N"
// (free-drive levels 1 to 12).
struct PilotPlan {
    enum class Mode { Bus, FreeDrive };
    Mode mode = Mode::Bus;
    int level = 1;

    // The buttons on the way from the first screen to the level, first to
    // last, each as the end of its object's path in the scene.
    std::vector<std::string> way() const;
};
// nullopt with the reason in `error` when `text` names no level.
std::optional<PilotPlan> parsePilotPlan(std::string_view text, std::string& error);

// The driving keys held from one physics step to the next. A key is either
// down or up, so the pedals are pressed for a share of the steps that makes
// up the autopilot's pedal travel, and the wheel key is held or let go by how
// far the front wheels have turned against where the autopilot wants them.
class PilotHands {
  public:
    // `vehicle` as it is after the last step; null when there is none.
    void follow(const engine::InputFrame& wanted, const engine::Vehicle* vehicle, float stepSeconds);
    void releaseAll();
    bool holds(Action a) const { return held_[static_cast<std::size_t>(a)]; }

  private:
    static bool pulse(float wanted, float& owed);

    std::array<bool, kActionCount> held_{};
    float throttleOwed_ = 0.0f, brakeOwed_ = 0.0f;
};

// Clicks through the menus along a plan's way. Of the way's buttons it picks
// the furthest one that a click at its centre would reach now (so a panel
// over it, a locked button or one of a screen not shown yet is passed over),
// and clicks it once it has stayed so for a moment, as a person would look
// before clicking.
class MenuWalker {
  public:
    explicit MenuWalker(std::vector<std::string> way) : way_(std::move(way)) {}

    // The button to click now, if any; `seconds` have passed since the last call.
    engine::Button* next(const std::vector<UiItem>& items, double seconds);

    static constexpr double kLookSeconds = 0.3;  // a button shows this long before it is clicked
    static constexpr double kAfterClick = 0.6;   // and no click follows another sooner

  private:
    std::vector<std::string> way_;
    const engine::Button* seen_ = nullptr;
    double seenFor_ = 0.0;
    double sinceClick_ = kAfterClick;
};

// Whether the level-complete panel is up: its object is shown and a click
// reaches one of its buttons.
bool completionPanelShown(const std::vector<UiItem>& items);

// What the pilot's hands do before the next frame.
struct PilotInput {
    enum class Kind { KeyDown, KeyUp, Click };
    Kind kind = Kind::KeyDown;
    std::string key;     // as SDL names it
    float x = 0, y = 0;  // canvas point of a click
    std::string what;    // the path of the button clicked
};

class KeyPilot {
  public:
    KeyPilot(engine::World& world, const PilotPlan& plan)
        : world_(world), autopilot_(world), menus_(plan.way()) {}

    // Call after every frame, with the frame's length in seconds.
    std::vector<PilotInput> act(const KeyBindings& bindings, double frameSeconds);
    const tools::Autopilot& autopilot() const { return autopilot_; }
    bool completionShown() const { return completion_; }

  private:
    engine::World& world_;
    tools::Autopilot autopilot_;
    MenuWalker menus_;
    PilotHands hands_;
    std::array<std::string, kActionCount> down_;  // the key each action is held by, empty when up
    bool completion_ = false;
};

}  // namespace frontend
