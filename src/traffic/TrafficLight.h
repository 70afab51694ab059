#pragma once

#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Renderers.h"
#include "traffic/NewTraffic.h"

namespace engine {
template <class T>
class ClassBuilder;
}  // namespace engine

namespace game {

// What a junction's lights show to traffic travelling one way through it.
enum class Aspect { Green, Amber, Red };

// The phases of a junction's cycle, in order: the north-south approaches go,
// then the east-west ones, each followed by amber and a moment of red both ways
// that lets the junction clear.
enum class LightPhase {
    NorthSouthGo,
    NorthSouthAmber,
    NorthSouthClear,
    EastWestGo,
    EastWestAmber,
    EastWestClear
};
inline constexpr int kLightPhases = 6;

// The lights of one junction, its object at the junction's centre. A traffic
// car that comes up to a stop line while its way is not green waits there, and
// so does a car standing in the queue behind it, until its way turns green. A
// car past the stop line is never held, so whatever is in the junction clears
// it, and the cycle goes on whatever waits, so no car waits for ever. The
// lights give the bus priority, as a city's bus lanes have it: the bus coming
// up to the junction cuts the other way's green short and keeps its own a
// little longer, never stopping the cycle. The player's vehicle entering the
// junction against red counts a red light run.
class TrafficLight : public engine::Behaviour {
  public:
    float greenSeconds = 9.0f;
    float amberSeconds = 2.5f;
    float clearSeconds = 1.5f;
    int firstPhase = 0;            // a LightPhase: where the cycle begins when the light comes on
    float stopLine = 13.5f;        // metres from the centre to a car standing at the line (its middle)
    float boxEdge = 8.0f;          // metres from the centre to where the junction begins
    float queueLength = 30.0f;     // metres behind the stop line in which a standing car is queued
    float approachWidth = 7.0f;    // metres from the street's middle that an approach reaches
    float minGreenSeconds = 3.0f;  // the least a green cut short for the bus lasts
    float extendSeconds = 12.0f;   // how much longer a green is kept while the bus comes up to it
    float busReach = 80.0f;        // metres before the stop line from which the bus asks for its green
    // The lamp heads, each facing the traffic it shows to.
    engine::Array<engine::Ref<engine::ModelRenderer>> signals;

    // Counted while the light is in play; not scene data.
    int redLightsRun = 0;

    LightPhase phase() const { return phase_; }
    // For traffic travelling along `travel` (heights ignored): the north-south
    // phases for travel mostly along z, the east-west ones for travel along x.
    Aspect aspectFor(const engine::Vec3& travel) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    engine::Sequence Cycle();

    static void describe(engine::ClassBuilder<TrafficLight>& c);

  private:
    // Where a vehicle at `position` heading along `heading` is on one of the
    // junction's approaches: its distance before the centre along its way, or
    // nothing when it is on none of them or is turning.
    struct Approach {
        engine::Vec3 travel{0.0f};
        float ahead = 0.0f;
    };
    std::optional<Approach> approachOf(const engine::Vec3& position, const engine::Vec3& heading) const;
    double phaseSeconds() const;
    void showLamps();
    void findCars();
    void holdCars();
    void watchPlayer();
    void releaseAll();

    struct Car {
        engine::SceneObject* root = nullptr;
        NewTraffic* zone = nullptr;
        const engine::PathMover* mover = nullptr;
    };
    LightPhase phase_ = LightPhase::NorthSouthGo;
    long long ticks_ = 0;  // the cycle's steps into the phase
    enum class Way { None, NorthSouth, EastWest };
    Way busWants_ = Way::None;  // the way the bus comes up to the junction on
    std::vector<Car> cars_;
    bool carsFound_ = false;
    std::optional<float> playerAhead_;  // the player's distance before the centre last frame
};

}  // namespace game
