#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class ClassBuilder;

enum class DriveWheels : int { Rear = 0, Front = 1, All = 2 };

// Everything that makes one vehicle drive the way it does. Distances in
// metres, forces in newtons, speeds in km/h, angles in degrees. Positions are
// local to the vehicle's object, whose origin sits at road level.
struct VehicleTuning {
    float mass = 1500.0f;
    Vec3 chassisCenter{0.0f, 1.0f, 0.0f};  // the chassis box, when the object has no collider of its own
    Vec3 chassisSize{1.8f, 1.2f, 4.2f};
    Vec3 centerOfMass{0.0f, 0.5f, 0.0f};  // kept low so the vehicle does not roll over
    float drag = 0.02f;                   // fraction of speed lost per second

    // Suspension attachment points; those ahead of the centre of mass steer.
    std::vector<Vec3> wheelPositions{
        {0.8f, 0.8f, 1.3f}, {-0.8f, 0.8f, 1.3f}, {0.8f, 0.8f, -1.3f}, {-0.8f, 0.8f, -1.3f}};
    float wheelRadius = 0.4f;
    float suspensionRestLength = 0.5f;
    float suspensionStiffness = 30.0f;   // per unit of chassis mass
    float suspensionCompression = 3.0f;  // damping while compressing
    float suspensionDamping = 4.5f;      // damping while extending
    float maxSuspensionTravel = 0.3f;
    float maxSuspensionForce = 30000.0f;  // per wheel; must carry a quarter of the weight with margin
    float frictionSlip = 2.0f;
    float rollInfluence = 0.1f;

    DriveWheels drive = DriveWheels::Rear;
    float engineForce = 6000.0f;  // shared by the driven wheels
    float reverseForce = 3000.0f;
    float maxSpeed = 120.0f;
    float maxReverseSpeed = 20.0f;
    float brakeForce = 12000.0f;     // shared by all wheels
    float handbrakeForce = 8000.0f;  // shared by the rear wheels
    float coastBrakeForce = 400.0f;  // engine braking with no pedal pressed

    float steerAngle = 35.0f;        // at standstill
    float steerAngleAtSpeed = 8.0f;  // at steerFalloffSpeed and above
    float steerFalloffSpeed = 80.0f;
    float steerRate = 120.0f;  // how fast the wheels turn, degrees per second

    // The two tunings the game ships with.
    static VehicleTuning cityBus();  // 10 t, 12 m, rear drive
    static VehicleTuning jeep();     // 1.8 t, four-wheel drive, long travel for off-road
    // "cityBus", "jeep"; false for any other name.
    static bool preset(const std::string& name, VehicleTuning& out);
};

// The pedals and wheel as a vehicle reads them.
struct DriveInput {
    float throttle = 0.0f;  // 0 to 1
    float brake = 0.0f;     // 0 to 1
    float steer = 0.0f;     // -1 left to 1 right
    bool handbrake = false;
};

// What the vehicle asks of its wheels for one fixed step.
struct DriveCommand {
    float engineForce = 0.0f;     // per driven wheel, negative backwards
    float brakeForce = 0.0f;      // per wheel
    float rearBrakeForce = 0.0f;  // per rear wheel (brake plus handbrake)
    float steerDegrees = 0.0f;    // front wheels; positive turns towards the vehicle's right
};

// A raycast vehicle on the object's body. It drives by its own controls every
// fixed step; at standstill the brake pedal selects reverse and the throttle
// selects forward. Unless a driver of its own has taken the wheel, the player
// drives it: the controls come from the input frame in play. A Rigidbody and, when the object
// has no collider of its own, a chassis box are added when it first wakes.
// While its body is held (kinematic) it does not drive.
class Vehicle final : public Component {
  public:
    VehicleTuning tuning;
    // The pedals and wheel, as its driver left them.
    DriveInput controls;
    // The player's input frame sets `controls` before every step; a driver
    // that takes the wheel (a traffic or replay driver) clears it.
    bool playerDriven = true;

    bool reversing() const { return reverse_; }
    float speedKmh() const { return speedKmh_; }  // signed: negative backwards
    float steerDegrees() const { return steer_; }
    // How far the front wheels can turn at `speedKmh` (either way), in degrees.
    float steerLimitDegrees(float speedKmh) const;

    // One step of the driver's logic; `forwardKmh` is the current signed speed.
    DriveCommand drive(const DriveInput& input, float forwardKmh, float dt);

    struct Wheel {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool onGround = false;
    };
    // World poses of the wheels after the last fixed step, for drawing and wheel props.
    const std::vector<Wheel>& wheels() const { return wheels_; }

    static void describe(ClassBuilder<Vehicle>& c);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class BulletPhysics;
    bool reverse_ = false;
    float speedKmh_ = 0.0f;
    float steer_ = 0.0f;
    std::vector<Wheel> wheels_;
};

}  // namespace engine
