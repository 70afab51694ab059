#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ClassBuilder;
class SceneObject;

// An editor-made path: the world positions of its object's children, in
// order, or its own list of local points when it has no children.
class Path final : public Component {
  public:
    std::vector<Vec3> points;  // local to the path's object; used when it has no children

    std::vector<Vec3> waypoints() const;  // world positions
    static void describe(ClassBuilder<Path>& c);
};

enum class LoopMode : int { Once = 0, Loop = 1, PingPong = 2 };

// Moves its object along a path at `speed` units per scaled second, facing the
// direction of travel. A kinematic body on the object moves with it.
class PathMover final : public Component {
  public:
    Ref<Path> path;
    float speed = 5.0f;
    bool approach = false;  // start moving first travels to the first point instead of jumping there
    bool reverse = false;   // follow the path from its last point to its first
    LoopMode loopMode = LoopMode::Once;
    bool moveOnStart = false;
    // Where a start without approach places the object: this many units along
    // the path from its first point (wrapping round a looped path), so that
    // several movers can share one path without starting on top of each other.
    float startDistance = 0.0f;

    // (Re)starts from the beginning of the path (its end when reversed).
    void startMoving();
    // The travel speed from here on; 0 stands still where the mover is.
    void changeSpeed(float newSpeed) { speed = newSpeed; }
    bool moving() const { return moving_; }
    bool finished() const { return finished_; }

    static void describe(ClassBuilder<PathMover>& c);
    UpdatePhase updatePhase() const override { return UpdatePhase::Engine; }
    void onStart() override;
    void update() override;

  private:
    void face(const Vec3& direction);
    void placeAlong(float distance);
    std::vector<Vec3> route_;
    int target_ = 0;  // index into route_ of the point being approached
    int step_ = 1;    // +1 or -1 through route_ (ping-pong turns it)
    bool moving_ = false;
    bool finished_ = false;
};

}  // namespace engine
