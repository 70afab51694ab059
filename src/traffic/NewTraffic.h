#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "traffic/RotateTyre.h"

namespace engine {
template <class T>
class ClassBuilder;
class PathMover;
}  // namespace engine

namespace game {

// A traffic vehicle's detection zone: the vehicle stops while the bus or
// another traffic vehicle is in front of it and drives on after a fixed wait.
class NewTraffic : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> hornSound;
    engine::Array<engine::Ref<RotateTyre>> tyres;

    void onTriggerEnter(engine::BoxCollider& other) override;
    void onTriggerStay(engine::BoxCollider& other) override;
    void onTriggerExit(engine::BoxCollider& other) override;

    engine::Sequence waittoStartVehicle();
    engine::Sequence waittoStartVehicle2();

    static void describe(engine::ClassBuilder<NewTraffic>& c);

    // A traffic light holds the car at its red: the car stands with still
    // wheels, while its own stops and goes are kept and take effect when the
    // light lets it go. Never held unless a light says so.
    void holdForLight(bool held);
    bool heldForLight() const { return heldForLight_; }

  private:
    engine::PathMover& mover() const;
    void halt();
    void go();
    void setWheels(bool spinning);
    void gatherWheels(engine::SceneObject& o, bool spinning);

    bool heldForLight_ = false;
    float speedAfterLight_ = 0.0f;  // the speed its own rules chose last, for when the light lets go
};

}  // namespace game
