#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace tools {

// Drives the active vehicle tagged "Player" along the route of the active
// level: the first active object named "Route" with a path. It steers for a
// point ahead on the line, slows for corners and for the tagged trigger
// volumes lying on the line (stations, gates), stands while its body is held,
// and stops at the route's end. It only sets the world's driving controls,
// as a player's pedals and wheel would.
class Autopilot {
  public:
    explicit Autopilot(engine::World& world) : world_(world) {}

    // Sets the controls for the coming frame; call it before every frame.
    void drive();
    // Lets go of every control.
    void release();
    // The vehicle was held (standing at a station) when drive() last ran.
    bool waiting() const { return waiting_; }

    float cruiseKmh = 46.0f;
    float cornerKmh = 14.0f;
    float stationKmh = 12.0f;

  private:
    bool findRoute();
    float desiredSpeed(float arc) const;

    engine::World& world_;
    engine::SceneObject* vehicle_ = nullptr;
    engine::SceneObject* routeObject_ = nullptr;
    std::vector<engine::Vec3> line_;
    std::vector<float> arcs_;   // distance along the line to each point
    std::vector<float> stops_;  // arcs of the stops still ahead
    float progress_ = 0.0f;
    bool waiting_ = false;
};

}  // namespace tools
