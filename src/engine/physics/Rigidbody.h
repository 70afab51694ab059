#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class ClassBuilder;

// A simulated body. Kinematic: held in place and moved only by its transform
// (path movers, the game); switching either way zeroes its velocities. A
// simulated body's transform is written back after every fixed step; the game
// may still move it, which puts it there. `velocity` and `angularVelocity` are
// read back from the physics after each step.
class Rigidbody final : public Component {
  public:
    float mass = 1.0f;
    bool useGravity = true;

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);

    Vec3 velocity{0.0f};
    Vec3 angularVelocity{0.0f};
    // At rest where its object now stands, from this moment: for a body picked
    // up and put down by the game, which must not keep the motion it had.
    void halt();

    static void describe(ClassBuilder<Rigidbody>& c);
    void onEnable() override;
    void onDisable() override;

  private:
    bool kinematic_ = false;
};

}  // namespace engine
