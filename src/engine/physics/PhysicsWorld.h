#pragma once

#include <memory>

namespace engine {

class PhysicsSystem;
class World;

// The Bullet world behind the frame loop's physics phase. Install it with
// world.setPhysics(makePhysics(world)), best before the first scene goes live;
// objects already live are picked up when it is made.
std::unique_ptr<PhysicsSystem> makePhysics(World& world);

}  // namespace engine
