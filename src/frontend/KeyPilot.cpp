#include "frontend/KeyPilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Vehicle.h"
#include "engine/services/Input.h"
#include "engine/ui/Widgets.h"
#include "game/LevelStart.h"

namespace frontend {
namespace {
constexpr int kCityLevels = 10;  // the city set; the off-road set follows
}

std::vector<std::string> PilotPlan::way() const {
    const std::string level = "Level " + std::to_string(this->level);
    // A first start asks for the privacy consent; a later one goes straight to the menu.
    if (mode == Mode::FreeDrive)
        return {"Privacy Consent/Accept", "Main Menu/Free Drive", "Free Drive Menu/Play", "Mode/Garage",
                // The first vehicle costs nothing but is taken once before it can be chosen.
                "Garage UI/Buy", "Garage UI/Select", "Level List/" + level};
    return {"Privacy Consent/Accept", "Main Menu/Bus Route", "Bus Select/Select",
            this->level <= kCityLevels ? "Mode Selection/City" : "Mode Selection/Off-road",
            (this->level <= kCityLevels ? "City Routes/" : "Off-road Routes/") + level};
}

std::optional<PilotPlan> parsePilotPlan(std::string_view text, std::string& error) {
    const auto colon = text.find(':');
    const std::string_view mode = text.substr(0, colon);
    PilotPlan plan;
    int last = 0;
    if (mode == "bus") {
        plan.mode = PilotPlan::Mode::Bus;
        last = game::kBusLevels;
    } else if (mode == "free") {
        plan.mode = PilotPlan::Mode::FreeDrive;
        last = game::kFreeDriveLevels;
    }
    if (last == 0 || colon == std::string_view::npos) {
        error = "--keypilot: \"" + std::string(text) + "\" is not bus:N or free:N";
        return std::nullopt;
    }
    const std::string_view number = text.substr(colon + 1);
    const auto r = std::from_chars(number.data(), number.data() + number.size(), plan.level);
    if (r.ec != std::errc() || r.ptr != number.data() + number.size() || plan.level < 1 ||
        plan.level > last) {
        error = "--keypilot: \"" + std::string(number) + "\" is not a " + std::string(mode) +
                " level from 1 to " + std::to_string(last);
        return std::nullopt;
    }
    return plan;
}

// A pedal's key goes down in as many steps as the pedal travel adds up to:
// what was asked for and not yet given is owed to the next steps.
bool PilotHands::pulse(float wanted, float& owed) {
    if (!(wanted > 0.0f)) {
        owed = 0.0f;
        return false;
    }
    owed += std::min(wanted, 1.0f);
    if (owed < 0.5f) return false;
    owed -= 1.0f;
    return true;
}

void PilotHands::follow(const engine::InputFrame& wanted, const engine::Vehicle* vehicle, float stepSeconds) {
    auto set = [this](Action a, bool down) { held_[static_cast<std::size_t>(a)] = down; };
    // Both pedals at once would be neither; the brake is the safer one.
    const bool brake = pulse(wanted.brake, brakeOwed_);
    const bool throttle = pulse(wanted.throttle, throttleOwed_) && !brake;
    set(Action::Brake, brake);
    set(Action::Accelerate, throttle);
    set(Action::Handbrake, wanted.holds(engine::Action::Handbrake));

    int turn = wanted.steer > 0.0f ? 1 : wanted.steer < 0.0f ? -1 : 0;
    if (vehicle) {
        // The key of the three choices (left, none, right) that brings the
        // wheels nearest to the autopilot's angle in the next step, as the
        // vehicle turns them: towards the key's full lock, or back to straight
        // with no key, at its steering rate.
        const float limit = vehicle->steerLimitDegrees(vehicle->speedKmh());
        const float target = std::clamp(wanted.steer, -1.0f, 1.0f) * limit;
        const float now = vehicle->steerDegrees();
        const float step = vehicle->tuning.steerRate * stepSeconds;
        float best = 1e9f;
        for (int k : {0, -1, 1}) {
            const float after = std::clamp(now + std::clamp(k * limit - now, -step, step), -limit, limit);
            const float miss = std::fabs(after - target);
            if (miss < best - 1e-4f) {
                best = miss;
                turn = k;
            }
        }
    }
    set(Action::SteerLeft, turn < 0);
    set(Action::SteerRight, turn > 0);
}

void PilotHands::releaseAll() {
    held_.fill(false);
    throttleOwed_ = brakeOwed_ = 0.0f;
}

namespace {

bool pathEndsWith(const engine::SceneObject& o, const std::string& end) {
    const std::string path = o.path();
    if (path.size() < end.size() || path.compare(path.size() - end.size(), end.size(), end) != 0)
        return false;
    return path.size() == end.size() || path[path.size() - end.size() - 1] == '/';
}

// A click at the button's centre reaches it and it takes the click.
bool clickable(const std::vector<UiItem>& items, const UiItem& item) {
    return item.button && item.button->interactable &&
           hitButton(items, item.rect.centerX(), item.rect.centerY()) == item.button;
}

}  // namespace

engine::Button* MenuWalker::next(const std::vector<UiItem>& items, double seconds) {
    sinceClick_ += seconds;
    engine::Button* furthest = nullptr;
    for (auto step = way_.rbegin(); step != way_.rend() && !furthest; ++step)
        for (const UiItem& item : items)
            if (item.button && pathEndsWith(item.button->object(), *step) && clickable(items, item)) {
                furthest = item.button;
                break;
            }
    if (furthest != seen_) {
        seen_ = furthest;
        seenFor_ = 0.0;
        return nullptr;
    }
    seenFor_ += seconds;
    if (!furthest || seenFor_ < kLookSeconds || sinceClick_ < kAfterClick) return nullptr;
    sinceClick_ = 0.0;
    seenFor_ = 0.0;
    return furthest;
}

bool completionPanelShown(const std::vector<UiItem>& items) {
    for (const UiItem& item : items) {
        if (!item.button || !clickable(items, item)) continue;
        for (const engine::SceneObject* o = item.button->object().parent(); o; o = o->parent())
            if (o->name() == "Level Complete") return true;
    }
    return false;
}

std::vector<PilotInput> KeyPilot::act(const KeyBindings& bindings, double frameSeconds) {
    std::vector<PilotInput> out;
    if (!world_.hasScene()) {
        hands_.releaseAll();
    } else {
        engine::InputFrame wanted;
        autopilot_.drive(wanted);
        const engine::SceneObject* player = world_.scene().findWithTag("Player");
        const engine::Vehicle* vehicle = player ? player->getComponent<engine::Vehicle>() : nullptr;
        hands_.follow(wanted, vehicle, static_cast<float>(engine::World::kFixedStepNs) * 1e-9f);
    }
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        std::string& down = down_[static_cast<std::size_t>(i)];
        if (hands_.holds(a) && down.empty() && !bindings.keys(a).empty()) {
            down = bindings.keys(a).front();
            out.push_back({PilotInput::Kind::KeyDown, down, 0, 0, {}});
        } else if (!hands_.holds(a) && !down.empty()) {
            out.push_back({PilotInput::Kind::KeyUp, down, 0, 0, {}});
            down.clear();
        }
    }
    if (!world_.hasScene()) return out;
    const std::vector<UiItem> items = layoutUi(world_.scene());
    completion_ = completionPanelShown(items);
    if (completion_) return out;
    if (engine::Button* b = menus_.next(items, frameSeconds)) {
        const Rect r = canvasRect(*b);
        out.push_back({PilotInput::Kind::Click, {}, r.centerX(), r.centerY(), b->object().path()});
    }
    return out;
}

}  // namespace frontend
