#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/Input.h"
#include "game/Route.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace game {
class TrafficLight;
}  // namespace game

namespace tools {

// Drives the active vehicle tagged "Player" along the line of the active
// level's route (see game::Route). Each sharp corner of the line is rounded to
// an arc a little wider than the vehicle's turning circle, so it turns from its
// lane into the next instead of across the junction. It steers for a point
// ahead on that line, slows for corners and for the open stations lying on the
// line (gates it takes at speed), stands while its body is held, and stops at
// the route's end. Like a careful driver it keeps its distance from a traffic
// car (tag "Traffic") in its way or about to drive into it, and drives on past
// one whose detection zone holds the vehicle (that car is waiting for it) or
// that is about to run into it from too close to stop. It stops at a traffic
// light that is not green for it while it can still stop short of the
// crossing, and drives on through amber when it cannot. It stands in for the
// player: it only sets the driving axes
// of the input frame, as a player's pedals and wheel would.
class Autopilot {
  public:
    explicit Autopilot(engine::World& world) : world_(world) {}

    // Sets the driving controls of the coming frame; call it before every frame.
    void drive(engine::InputFrame& frame);
    // Lets go of every control.
    static void release(engine::InputFrame& frame);
    // The vehicle is held, standing at a station. Asked of the scene as it is
    // now, so that a caller that checks after each frame sees the hold from the
    // frame it began.
    bool waiting() const;
    // Metres from the vehicle's front to the traffic car it last kept its
    // distance from; a negative value when its way was clear.
    float trafficGap() const { return trafficGap_; }

    float cruiseKmh = 46.0f;
    float cornerKmh = 14.0f;
    float stationKmh = 12.0f;

  private:
    // The cars the autopilot looks at each frame, picked out once per scene:
    // a frame then visits these few instead of every object by tag.
    struct Candidates {
        std::uint64_t scene = 0;                    // World::scenesStarted() when picked; 0 before
        std::vector<engine::SceneObject*> traffic;  // tagged "Traffic"
        std::vector<const game::TrafficLight*> lights;
    };
    const Candidates& candidates();
    // The route when it has a line and there is a vehicle to drive it.
    const game::Route* findRoute();
    // The route's line with each corner rounded to an arc the vehicle can drive
    // from its lane into the next; the arcs' stretches go to corners_.
    void roundCorners(const std::vector<engine::Vec3>& line, float radius);
    float desiredSpeed(float arc) const;
    float trafficAhead(float reach) const;
    // Metres from the vehicle's front to the crossing of the junction ahead
    // whose light tells it to stop, when it can stop there at `mps`; negative
    // when none does. Once it stops for a light it stays stopped until that
    // light lets it go, however near the line it came to stand.
    float lightAhead(float mps);
    engine::Vec3 pointAt(float arc) const;  // on the line, `arc` metres from its start

    engine::World& world_;
    std::uint64_t scene_ = 0;  // World::scenesStarted() of the scene driven in
    engine::SceneObject* vehicle_ = nullptr;
    const engine::SceneObject* routeObject_ = nullptr;
    std::vector<engine::Vec3> line_;
    std::vector<float> arcs_;   // distance along the line to each point
    std::vector<float> stops_;  // arcs of the stops still ahead
    struct Corner {
        float from, to;  // arcs where the rounded corner begins and ends
    };
    std::vector<Corner> corners_;
    float progress_ = 0.0f;
    float trafficGap_ = -1.0f;
    const game::TrafficLight* stoppingAt_ = nullptr;
    glm::vec2 stoppingWay_{0.0f};  // the street it stands on there, along its travel
    Candidates candidates_;
    game::RouteQuery route_;
};

}  // namespace tools
