/*
 * Works out what the driving and garage screens show, from the scene, the route, the run record
 * and the stored preferences, and hands back plain values without drawing anything. The guide goes
 * from the route's next stop to a target, then to a bearing and a distance from the player's
 * vehicle, which can be turned into arrow triangles and a label. Missing input gives an empty
 * optional or empty text, so a caller can leave that element out. Between calls the red light
 * notice alone keeps state; markSoundSwitches edits the laid-out items in place.
 */
#include "frontend/Hud.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Vehicle.h"
#include "engine/scene/Binding.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Widgets.h"

namespace frontend {

std::optional<GuideTarget> guideTarget(const game::Route& route) {
    const game::Stop* next = route.next();
    if (!next) return std::nullopt;
    // Any stop that is neither a pick-up nor a drop-off is guided to as a gate.
    const GuideKind kind = next->kind == game::StopKind::PickUp    ? GuideKind::PickUp
                           : next->kind == game::StopKind::DropOff ? GuideKind::DropOff
                                                                   : GuideKind::Gate;
    return GuideTarget{next->object, next->point, kind};
}

std::optional<GuideTarget> guideTarget(const engine::Scene& scene) {
    return guideTarget(game::routeOf(scene));
}

float bearingDegrees(const glm::vec3& from, const glm::quat& heading, const glm::vec3& target) {
    const glm::vec3 forward = heading * glm::vec3(0.0f, 0.0f, 1.0f);
    // Both vectors lie on the ground plane as (x, z), so a glm::vec2's y holds world z here.
    const glm::vec2 ahead(forward.x, forward.z), to(target.x - from.x, target.z - from.z);
    // The engine's frames are left-handed: seen from above, x is to the right of z.
    const glm::vec2 right(ahead.y, -ahead.x);
    // A target on the spot, or a vehicle pointing straight up or down, has no direction along the
    // ground; it reads as straight ahead.
    if (glm::dot(to, to) < 1e-12f || glm::dot(ahead, ahead) < 1e-12f) return 0.0f;
    // `ahead` need not be normalised, as its length scales both dot products alike. Facing +z with
    // the target 10 along x and 10 along z, both are 10 and the bearing is 45, to the right.
    const float degrees = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, ahead)));
    // atan2 can give exactly -180 for a target right behind; folding it to 180 keeps the range
    // half-open.
    return degrees <= -180.0f ? 180.0f : degrees;
}

float groundDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}

std::optional<Guide> guideFor(const engine::Scene& scene, const game::Route& route) {
    const engine::SceneObject* vehicle = scene.findWithTag("Player");
    if (!vehicle) return std::nullopt;
    const std::optional<GuideTarget> target = guideTarget(route);
    if (!target) return std::nullopt;
    const glm::vec3 at = vehicle->position();
    return Guide{bearingDegrees(at, vehicle->rotation(), target->point), groundDistance(at, target->point),
                 target->kind};
}

std::optional<Dashboard> dashboardFor(const engine::Scene& scene, const engine::Lamps& lamps,
                                      game::SpeedUnit unit, bool driverView) {
    const engine::SceneObject* player = scene.findWithTag("Player");
    const engine::Vehicle* vehicle = player ? player->getComponent<engine::Vehicle>() : nullptr;
    // The vehicle test comes first: it also covers a null player, which the second test would
    // dereference.
    if (!vehicle || !player->activeInHierarchy()) return std::nullopt;
    return Dashboard{game::readInstruments(*vehicle, unit), unit, lamps, driverView};
}

Rect dashboardBox(float canvasWidth, float canvasHeight, bool full) {
    const float w = full ? 420.0f : 200.0f, h = full ? 120.0f : 76.0f;
    // A full box on a 1280 by 720 canvas has its bottom at 708, so it starts at x 430, y 588.
    const float bottom = canvasHeight > canvasWidth ? canvasHeight - 380.0f : canvasHeight - 12.0f;
    return {(canvasWidth - w) * 0.5f, bottom - h, w, h};
}

std::optional<Guide> guideFor(const engine::Scene& scene) {
    // Checked before routeOf so that no route is worked out when there is no player to guide.
    if (!scene.findWithTag("Player")) return std::nullopt;
    return guideFor(scene, game::routeOf(scene));
}

std::vector<glm::vec2> arrowTriangles(glm::vec2 center, float size, float bearing) {
    // Pointing up (canvas y grows downwards), tip at distance 1 from the centre.
    static constexpr glm::vec2 kShape[] = {
        {0.0f, -1.0f},  {0.78f, -0.08f}, {-0.78f, -0.08f},  // head
        {-0.3f, -0.1f}, {0.3f, -0.1f},   {0.3f, 0.85f},
        {-0.3f, -0.1f}, {0.3f, 0.85f},   {-0.3f, 0.85f},  // shaft
    };
    const float a = glm::radians(bearing);
    const float c = std::cos(a), s = std::sin(a);
    std::vector<glm::vec2> out;
    out.reserve(std::size(kShape));
    // With y down this turn is clockwise on the screen.
    for (const glm::vec2& p : kShape)
        out.push_back(center + size * glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y));
    return out;
}

std::string distanceLabel(float metres) {
    // Rounds to nearest, so 84.6 reads "85 m"; a negative distance reads "0 m".
    const long whole = std::lround(std::max(0.0f, metres));
    return std::to_string(whole) + " m";
}

void RedLightNotice::update(const game::RunRecord& run, double worldSeconds) {
    // A new run, or a count that dropped, takes the current count as its baseline, so lights
    // already counted raise no notice.
    if (run.startedAt != runStarted_ || run.redLightsRun < counted_) {
        runStarted_ = run.startedAt;
        counted_ = run.redLightsRun;
        shown_ = false;
    }
    // Several lights since the last call give one notice, and another light while it shows
    // restarts its time.
    if (run.redLightsRun > counted_) {
        counted_ = run.redLightsRun;
        since_ = worldSeconds;
        shown_ = true;
    }
    if (shown_ && worldSeconds - since_ >= kRedLightNoticeSeconds) shown_ = false;
}

std::string_view holdLine(game::HoldPhase phase) {
    switch (phase) {
        case game::HoldPhase::Boarding:
            return "Passengers boarding…";
        case game::HoldPhase::Alighting:
            return "Passengers getting off…";
        case game::HoldPhase::DoorsClosing:
            return "Doors closing…";
        case game::HoldPhase::Go:
            return "Go! Drive on";
        case game::HoldPhase::None:
            break;
    }
    // Reached for None; the other phases return views of string literals, which stay valid for
    // good.
    return {};
}

std::string runCoinsLine(const engine::Scene& scene, const game::RunRecord& run) {
    if (run.mode != game::RunMode::FreeDrive) return {};
    const engine::SceneObject* hud = scene.find("HUD");
    if (!hud || !hud->activeInHierarchy()) return {};
    return "Coins " + std::to_string(run.coins);
}

std::string_view garageBadge(const game::ScreenState& screen, const engine::Preferences& prefs) {
    if (!screen.garageVehicle) return {};
    const int shown = *screen.garageVehicle;
    // The garage's own rule for a bought vehicle: its key reads exactly 1.
    if (prefs.getInt("Car_" + std::to_string(shown + 1)) != 1) return {};
    return shown == screen.selectedCar ? "Selected" : "Owned";
}

SoundSwitch soundSwitchOf(const engine::Button& button) {
    // The first binding recognised decides, and names must match exactly, including the odd
    // capital in "volumeofF".
    for (const engine::Binding& b : button.onClick) {
        if (!b.target || !b.op) continue;
        const std::string& cls = b.target->className();
        const std::string& op = b.op->name;
        if (cls == "GamePlayManager" && op == "changeSound") return SoundSwitch::Music;
        if ((cls == "volumeoff" && op == "volumeofF") ||
            ((cls == "mainmenumanager" || cls == "levelmanagar1") && op == "SoundOff"))
            return SoundSwitch::Off;
        if ((cls == "volumeoff" && op == "volumeon") ||
            ((cls == "mainmenumanager" || cls == "levelmanagar1") && op == "SoundOn"))
            return SoundSwitch::On;
    }
    return SoundSwitch::None;
}

void markSoundSwitches(std::vector<UiItem>& items, float listenerVolume, bool musicOn) {
    const bool silent = listenerVolume <= 0.0f;
    for (UiItem& item : items) {
        if (item.kind != UiItem::Kind::Button || !item.button) continue;
        const SoundSwitch s = soundSwitchOf(*item.button);
        if (s == SoundSwitch::Music) {
            item.text = musicOn ? "Music: On" : "Music: Off";
            if (musicOn) item.color = kSwitchLit;
        } else if ((s == SoundSwitch::Off && silent) || (s == SoundSwitch::On && !silent)) {
            // The bullet is added to the existing text, so run this once on a fresh layout; a
            // second pass would add another.
            item.text = "\u2022 " + item.text;
            item.color = kSwitchLit;
        }
    }
}

}  // namespace frontend
