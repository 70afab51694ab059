/*
 * Turns pedals, steering and speed into a command of per-wheel forces and a steering angle, using
 * a tuning that comes from a preset, from JSON or from both. On awake the vehicle makes sure it
 * has a body with the tuned mass and a solid chassis box, and enabling attaches it to the physics.
 * The direction of travel and the steering angle persist between drive calls, so each call carries
 * on from the one before.
 */
#include "engine/physics/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"

namespace engine {

// Forward is +Z: the wheels at z = 3.6 lie ahead of the centre of mass and count as front, those
// at -2.4 as rear. Forces are totals for the vehicle, which drive() divides among the wheels, so
// the two driven rear wheels get 13000 each at full throttle.
VehicleTuning VehicleTuning::cityBus() {
    VehicleTuning t;
    t.mass = 10000.0f;
    t.chassisCenter = {0.0f, 1.85f, 0.0f};
    t.chassisSize = {2.55f, 2.7f, 12.0f};
    t.centerOfMass = {0.0f, 0.9f, 0.0f};
    t.drag = 0.02f;
    t.wheelPositions = {
        {1.05f, 1.0f, 3.6f}, {-1.05f, 1.0f, 3.6f}, {1.05f, 1.0f, -2.4f}, {-1.05f, 1.0f, -2.4f}};
    t.wheelRadius = 0.5f;
    t.suspensionRestLength = 0.6f;
    t.suspensionStiffness = 25.0f;
    t.suspensionCompression = 2.5f;
    t.suspensionDamping = 4.0f;
    t.maxSuspensionTravel = 0.35f;
    // Bullet's 6 kN default cannot carry a quarter of ten tonnes.
    t.maxSuspensionForce = 100000.0f;
    t.frictionSlip = 1.6f;
    t.rollInfluence = 0.05f;
    t.drive = DriveWheels::Rear;
    t.engineForce = 26000.0f;
    t.reverseForce = 12000.0f;
    t.maxSpeed = 80.0f;
    t.maxReverseSpeed = 15.0f;
    t.brakeForce = 70000.0f;
    t.handbrakeForce = 40000.0f;
    t.coastBrakeForce = 2000.0f;
    t.steerAngle = 38.0f;
    t.steerAngleAtSpeed = 10.0f;
    t.steerFalloffSpeed = 60.0f;
    t.steerRate = 90.0f;
    return t;
}

// With all four wheels driven, full throttle gives each 9000 / 4 = 2250. The steering limit
// narrows from 35 degrees at rest to 6 at 100 km/h.
VehicleTuning VehicleTuning::jeep() {
    VehicleTuning t;
    t.mass = 1800.0f;
    t.chassisCenter = {0.0f, 1.15f, 0.0f};
    t.chassisSize = {1.8f, 1.2f, 4.2f};
    t.centerOfMass = {0.0f, 0.6f, 0.0f};
    t.drag = 0.02f;
    t.wheelPositions = {
        {0.8f, 0.8f, 1.35f}, {-0.8f, 0.8f, 1.35f}, {0.8f, 0.8f, -1.35f}, {-0.8f, 0.8f, -1.35f}};
    t.wheelRadius = 0.4f;
    t.suspensionRestLength = 0.5f;
    t.suspensionStiffness = 35.0f;
    t.suspensionCompression = 3.0f;
    t.suspensionDamping = 5.0f;
    t.maxSuspensionTravel = 0.4f;
    t.maxSuspensionForce = 40000.0f;
    t.frictionSlip = 2.0f;
    t.rollInfluence = 0.15f;
    t.drive = DriveWheels::All;
    t.engineForce = 9000.0f;
    t.reverseForce = 5000.0f;
    t.maxSpeed = 130.0f;
    t.maxReverseSpeed = 25.0f;
    t.brakeForce = 22000.0f;
    t.handbrakeForce = 10000.0f;
    t.coastBrakeForce = 500.0f;
    t.steerAngle = 35.0f;
    t.steerAngleAtSpeed = 6.0f;
    t.steerFalloffSpeed = 100.0f;
    t.steerRate = 150.0f;
    return t;
}

// Names match exactly, case included. An unknown one returns false and leaves `out` as it was. A
// new preset also belongs in the error text of the tuning loader, which lists the names.
bool VehicleTuning::preset(const std::string& name, VehicleTuning& out) {
    if (name == "cityBus") {
        out = cityBus();
        return true;
    }
    if (name == "jeep") {
        out = jeep();
        return true;
    }
    return false;
}

namespace {
// Below this the vehicle counts as standing and the pedals may change direction.
constexpr float kStandingKmh = 1.5f;

// Judged by position, so wheels may be listed in any order. A wheel exactly level with the centre
// of mass counts as rear.
bool isFront(const VehicleTuning& t, const Vec3& wheel) {
    return wheel.z > t.centerOfMass.z;
}

bool isDriven(const VehicleTuning& t, const Vec3& wheel) {
    switch (t.drive) {
        case DriveWheels::Front:
            return isFront(t, wheel);
        case DriveWheels::Rear:
            return !isFront(t, wheel);
        case DriveWheels::All:
            return true;
    }
    return true;
}

// NaN and infinity count as a released pedal; std::clamp alone would let NaN through into the
// forces.
float clamp01(float v) {
    return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}
}  // namespace

// Runs in a straight line from steerAngle at rest to steerAngleAtSpeed at steerFalloffSpeed and
// stays there beyond it. For the bus at 30 km/h, reach is 0.5 and the limit 38 + (10 - 38) * 0.5 =
// 24 degrees. A falloff speed of 0 gives the narrow limit at once instead of dividing by zero.
float Vehicle::steerLimitDegrees(float speedKmh) const {
    const VehicleTuning& t = tuning;
    const float speed = std::fabs(speedKmh);
    const float reach = t.steerFalloffSpeed > 0.0f ? std::min(speed / t.steerFalloffSpeed, 1.0f) : 1.0f;
    return t.steerAngle + (t.steerAngleAtSpeed - t.steerAngle) * reach;
}

// Settles the direction first, because it decides which pedal drives and which one stops, then
// shares the forces among the wheels, then moves the steering. Engine and brake forces in the
// result are per wheel.
DriveCommand Vehicle::drive(const DriveInput& input, float forwardKmh, float dt) {
    const VehicleTuning& t = tuning;
    const float throttle = clamp01(input.throttle);
    const float brake = clamp01(input.brake);
    const float speed = std::fabs(forwardKmh);
    speedKmh_ = forwardKmh;

    // Holding the brake at speed therefore slows the vehicle first and starts it backwards once it
    // is below the threshold. Pressing both pedals, or neither, keeps the direction it had.
    if (speed < kStandingKmh) {
        if (brake > 0.0f && throttle == 0.0f) reverse_ = true;
        if (throttle > 0.0f && brake == 0.0f) reverse_ = false;
    }
    const float drivePedal = reverse_ ? brake : throttle;
    const float stopPedal = reverse_ ? throttle : brake;

    int wheels = 0, driven = 0, rear = 0;
    for (const Vec3& w : t.wheelPositions) {
        ++wheels;
        driven += isDriven(t, w) ? 1 : 0;
        rear += isFront(t, w) ? 0 : 1;
    }
    DriveCommand cmd;
    // Without wheels there is nothing to divide by; the steering angle also stays as it was.
    if (wheels == 0) return cmd;

    // The stopping pedal wins when both are pressed. Full braking in the bus gives 70000 / 4 =
    // 17500 per wheel.
    if (stopPedal > 0.0f) {
        cmd.brakeForce = stopPedal * t.brakeForce / static_cast<float>(wheels);
    } else if (drivePedal > 0.0f && driven > 0) {
        const float limit = reverse_ ? t.maxReverseSpeed : t.maxSpeed;
        // Speed measured in the chosen direction. While the vehicle still rolls the other way this
        // is negative, and the fade stays at 1.
        const float along = reverse_ ? -forwardKmh : forwardKmh;
        // Fade the engine out over the last tenth of the speed range, so top speed is reached smoothly.
        const float fade = limit > 0.0f ? std::clamp((limit - along) / (0.1f * limit), 0.0f, 1.0f) : 0.0f;
        // For the bus at 76 km/h the fade is (80 - 76) / 8 = 0.5, so full throttle gives 26000 *
        // 0.5 / 2 = 6500 per driven wheel. At 80 or more it is 0.
        const float force = reverse_ ? -t.reverseForce : t.engineForce;
        cmd.engineForce = force * drivePedal * fade / static_cast<float>(driven);
    } else if (speed < kStandingKmh) {
        // Standing with no pedal: hold, so that a stopped vehicle does not roll down a slope.
        cmd.brakeForce = t.brakeForce / static_cast<float>(wheels);
    } else {
        cmd.brakeForce = t.coastBrakeForce / static_cast<float>(wheels);
    }
    // The rear starts from the same value as the other wheels, so the handbrake adds to the pedal
    // braking there: 40000 / 2 = 20000 more per rear wheel in the bus.
    cmd.rearBrakeForce = cmd.brakeForce;
    if (input.handbrake) {
        // Bullet ignores a wheel's brake while it has engine force.
        cmd.engineForce = 0.0f;
        if (rear > 0) cmd.rearBrakeForce += t.handbrakeForce / static_cast<float>(rear);
    }

    const float limit = steerLimitDegrees(speed);
    const float steer = std::isfinite(input.steer) ? std::clamp(input.steer, -1.0f, 1.0f) : 0.0f;
    const float target = steer * limit;
    const float stepMax = t.steerRate * dt;
    // Moves towards the target by at most steerRate * dt. At 90 degrees per second and a dt of
    // 0.02 that is 1.8 degrees, so reaching 38 from straight ahead takes 22 calls. dt must not be
    // negative, since std::clamp needs its bounds in order.
    steer_ += std::clamp(target - steer_, -stepMax, stepMax);
    // The limit shrinks as speed rises, so an angle that was allowed a moment ago is cut to it at
    // once, whatever the steering rate.
    steer_ = std::clamp(steer_, -limit, limit);
    cmd.steerDegrees = steer_;
    return cmd;
}

void Vehicle::awake() {
    // Components are set up before they are attached: attaching brings them to life at once.
    Rigidbody* body = object().getComponent<Rigidbody>();
    if (body) {
        // The tuning overrides whatever mass the body was given.
        body->mass = tuning.mass;
    } else {
        auto made = std::make_unique<Rigidbody>();
        made->mass = tuning.mass;
        // Ownership moves into attach() below, so the plain pointer is kept for the chassis
        // search.
        body = made.get();
        object().attach(std::move(made));
    }
    // A solid box on a child object will do as chassis, provided its nearest body is this
    // vehicle's. Triggers and boxes that belong to another body do not count.
    bool hasChassis = false;
    for (BoxCollider* c : object().getComponentsInChildren<BoxCollider>(true))
        hasChassis = hasChassis || (!c->isTrigger && c->attachedBody() == body);
    if (!hasChassis) {
        // Comes after the body, because a box that comes to life without one counts as static
        // level geometry.
        auto chassis = std::make_unique<BoxCollider>();
        chassis->center = tuning.chassisCenter;
        chassis->size = tuning.chassisSize;
        object().attach(std::move(chassis));
    }
}

void Vehicle::onEnable() {
    if (auto* p = world().physics()) p->attach(*this);
}
void Vehicle::onDisable() {
    if (auto* p = world().physics()) p->detach(*this);
}

// The tuning reads as one object: an optional "preset" to start from, then any
// of the tuning's own keys. Unknown keys and impossible values are errors.
namespace {
using TuningMember = std::variant<float VehicleTuning::*, Vec3 VehicleTuning::*>;
// Ties a JSON key to the member it fills. Loading and dumping both go through this table, so a row
// added to it works in both directions; "drive" and "wheelPositions" have other types and are
// handled by name.
struct TuningKey {
    const char* name;
    TuningMember member;
    bool positive;  // must be greater than zero
};
const TuningKey kTuningKeys[] = {
    {"mass", &VehicleTuning::mass, true},
    {"chassisCenter", &VehicleTuning::chassisCenter, false},
    {"chassisSize", &VehicleTuning::chassisSize, true},
    {"centerOfMass", &VehicleTuning::centerOfMass, false},
    {"drag", &VehicleTuning::drag, false},
    {"wheelRadius", &VehicleTuning::wheelRadius, true},
    {"suspensionRestLength", &VehicleTuning::suspensionRestLength, true},
    {"suspensionStiffness", &VehicleTuning::suspensionStiffness, true},
    {"suspensionCompression", &VehicleTuning::suspensionCompression, false},
    {"suspensionDamping", &VehicleTuning::suspensionDamping, false},
    {"maxSuspensionTravel", &VehicleTuning::maxSuspensionTravel, true},
    {"maxSuspensionForce", &VehicleTuning::maxSuspensionForce, true},
    {"frictionSlip", &VehicleTuning::frictionSlip, true},
    {"rollInfluence", &VehicleTuning::rollInfluence, false},
    {"engineForce", &VehicleTuning::engineForce, false},
    {"reverseForce", &VehicleTuning::reverseForce, false},
    {"maxSpeed", &VehicleTuning::maxSpeed, true},
    {"maxReverseSpeed", &VehicleTuning::maxReverseSpeed, false},
    {"brakeForce", &VehicleTuning::brakeForce, false},
    {"handbrakeForce", &VehicleTuning::handbrakeForce, false},
    {"coastBrakeForce", &VehicleTuning::coastBrakeForce, false},
    {"steerAngle", &VehicleTuning::steerAngle, false},
    {"steerAngleAtSpeed", &VehicleTuning::steerAngleAtSpeed, false},
    {"steerFalloffSpeed", &VehicleTuning::steerFalloffSpeed, false},
    {"steerRate", &VehicleTuning::steerRate, true},
};

// Negative and non-finite values are refused for both kinds of key; `positive` decides whether
// zero is refused as well.
void checkValue(const char* key, float v, bool positive) {
    if (!std::isfinite(v) || v < 0.0f || (positive && v == 0.0f))
        throw LoadError(std::string("tuning \"") + key + "\" must be " +
                        (positive ? "greater than 0" : "0 or more") + ", found " + std::to_string(v));
}
}  // namespace

template <>
struct FieldCodec<VehicleTuning> {
    static constexpr const char* name = "vehicle tuning";
    static void load(VehicleTuning& v, const json& j, FieldContext& ctx) {
        if (!j.is_object()) throwWrongType("a tuning object", j);
        // Loads into a local tuning that replaces `v` at the very end, so an error halfway leaves
        // `v` unchanged. Keys that are left out take the preset's or the default value, not the
        // one `v` had.
        VehicleTuning t;
        // Read before the other keys, wherever it stands in the object: it overwrites the whole
        // tuning and would wipe out values already loaded.
        if (j.contains("preset")) {
            if (!j["preset"].is_string() || !VehicleTuning::preset(j["preset"].get<std::string>(), t))
                throw LoadError("tuning \"preset\" must be \"cityBus\" or \"jeep\", found " +
                                j["preset"].dump());
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "preset") continue;
            if (key == "wheelPositions") {
                FieldCodec<std::vector<Vec3>>::load(t.wheelPositions, *it, ctx);
                continue;
            }
            if (key == "drive") {
                // A value that is not a string matches none of the names and ends in the same
                // error as an unknown one.
                const std::string d = it->is_string() ? it->get<std::string>() : "";
                if (d == "rear")
                    t.drive = DriveWheels::Rear;
                else if (d == "front")
                    t.drive = DriveWheels::Front;
                else if (d == "all")
                    t.drive = DriveWheels::All;
                else
                    throw LoadError("tuning \"drive\" must be \"rear\", \"front\" or \"all\", found " +
                                    it->dump());
                continue;
            }
            const TuningKey* k = nullptr;
            for (const TuningKey& candidate : kTuningKeys)
                if (key == candidate.name) k = &candidate;
            if (!k) throw LoadError("tuning has no key \"" + key + "\"");
            try {
                if (auto* f = std::get_if<float VehicleTuning::*>(&k->member)) {
                    FieldCodec<float>::load(t.*(*f), *it, ctx);
                    checkValue(k->name, t.*(*f), k->positive);
                } else {
                    Vec3& vec = t.*std::get<Vec3 VehicleTuning::*>(k->member);
                    FieldCodec<Vec3>::load(vec, *it, ctx);
                    // Of the vectors just chassisSize is marked positive, and each of its sides is
                    // checked; the two centres may have negative coordinates.
                    if (k->positive)
                        for (int i = 0; i < 3; ++i) checkValue(k->name, vec[i], true);
                }
            } catch (const LoadError& e) {
                throw LoadError("tuning \"" + key + "\": " + e.what());
            }
        }
        // Tested on the finished tuning, so it holds whether the wheels came from a preset or from
        // the list.
        if (t.wheelPositions.empty())
            throw LoadError("tuning \"wheelPositions\" must list at least one wheel");
        v = std::move(t);
    }
    // Writes the values in full and no preset name, so a dumped tuning keeps its numbers even if
    // the preset is changed later.
    static json dump(const VehicleTuning& t) {
        json out = json::object();
        for (const TuningKey& k : kTuningKeys) {
            if (auto* f = std::get_if<float VehicleTuning::*>(&k.member))
                out[k.name] = t.*(*f);
            else
                out[k.name] = FieldCodec<Vec3>::dump(t.*std::get<Vec3 VehicleTuning::*>(k.member));
        }
        out["wheelPositions"] = FieldCodec<std::vector<Vec3>>::dump(t.wheelPositions);
        // Indexed by the enum's value, so the order has to follow that of DriveWheels.
        static const char* const drives[] = {"rear", "front", "all"};
        out["drive"] = drives[static_cast<int>(t.drive)];
        return out;
    }
};

void Vehicle::describe(ClassBuilder<Vehicle>& c) {
    // The codec specialisation stands above this because it has to be declared before a use would
    // instantiate the general template.
    c.field("tuning", &Vehicle::tuning);
}
REGISTER_CLASS(Vehicle)

}  // namespace engine
