#pragma once

// What the bus is waiting for at a station, as plain data for the HUD: the
// bus's body is held while passengers board or get off, and the player is told
// why and when it may go. The hold itself stays the passengers' rule; this only
// reads what the passenger controller and the bus show.
#include <cstdint>
#include <vector>

#include "game/Route.h"

namespace engine {
class World;
class SceneObject;
class Rigidbody;
}  // namespace engine

namespace game {

class PassengersController;

enum class HoldPhase {
    None,          // driving, or no bus route in play
    Boarding,      // held at a pick-up while its passengers walk aboard
    Alighting,     // held at a drop-off while passengers get off
    DoorsClosing,  // held, everyone aboard or off: the doors are about to shut
    Go,            // just released: the bus may drive on
};

struct StationHold {
    HoldPhase phase = HoldPhase::None;
    bool held = false;           // the bus's body is held, whatever the reason
    double goSecondsLeft = 0.0;  // while the go cue shows
};

// How long the go cue stays after the release, in scaled seconds.
inline constexpr double kGoCueSeconds = 2.5;
// A hold counts as a station's when the bus stands within this many metres of
// the ground of the station it has just served (its middle can be half a bus
// short of the zone it drove into); other holds, a failed level's, are not
// explained as boarding.
inline constexpr float kStationReach = 10.0f;
// How far `at` lies outside the ground a stop covers, along the ground.
float outside(const Footprint& f, const glm::vec3& at);

// Follows one bus through its holds. Observe it once a frame (more often does
// no harm): a hold's phases depend on who was waiting when it began, and the
// go cue on when it ended.
class StationHoldTracker {
  public:
    const StationHold& observe(const engine::World& world);
    const StationHold& hold() const { return hold_; }

  private:
    void find(const engine::World& world);
    HoldPhase stationKind(const engine::SceneObject& bus, const engine::World& world);
    std::vector<int> shownPassengers() const;
    bool shown(int slot) const;

    std::uint64_t scene_ = 0;
    // Every bus of the scene carries one; the shown bus is the one driven.
    std::vector<const PassengersController*> controllers_;
    const PassengersController* controller_ = nullptr;
    const engine::Rigidbody* body_ = nullptr;
    RouteQuery route_;
    StationHold hold_;
    bool holding_ = false;              // a hold is under way
    HoldPhase kind_ = HoldPhase::None;  // Boarding or Alighting while a station's hold lasts
    // The passenger slots shown outside the bus when the hold began, and those
    // that have come out since.
    std::vector<int> waiting_;
    std::vector<int> leaving_;
    double goUntil_ = 0.0;
};

}  // namespace game
