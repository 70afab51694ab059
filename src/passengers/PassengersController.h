#pragma once

#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/PathMover.h"
#include "passengers/PassengerPlan.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// The route of one bus level: prepares the passengers, starts the traffic, and
// turns the bus's arrival in a station zone into that station's sequence.
// Sits on the bus, whose physics body it holds and releases.
class PassengersController : public engine::Behaviour {
  public:
    static inline bool sound = true;

    engine::Ref<engine::SceneObject> mainCamera;
    engine::Ref<engine::SceneObject> otherCamera;
    engine::Ref<engine::SceneObject> gameplayPanel;
    engine::Ref<engine::SceneObject> completePanel;
    engine::Ref<engine::SceneObject> failPanel;
    engine::Ref<engine::SceneObject> final_15;
    engine::Ref<engine::SceneObject> drop_15;
    engine::Ref<engine::SceneObject> pathManager;
    engine::Ref<engine::SceneObject> pathManagerPassengers;
    engine::Ref<engine::Animator> doorFront;
    engine::Ref<engine::Animator> doorBack;
    engine::Ref<engine::Animator> bus;
    engine::Array<engine::Ref<engine::SceneObject>> sittingCubes;
    engine::Array<engine::Ref<engine::SceneObject>> trafficVehicles;
    engine::Ref<engine::Path> path_1;
    engine::Ref<engine::Path> path_2;
    engine::Array<engine::Ref<engine::Path>> passengersPath;
    engine::Ref<engine::AudioSource> doorOpenSound;
    engine::Ref<engine::AudioSource> thanxSound;
    engine::Ref<engine::AudioSource> gameplaySound;
    engine::Array<engine::Ref<engine::AudioClip>> stationNames;
    engine::Ref<engine::AudioClip> thnxN;
    bool rotateCamera = false;
    engine::Array<engine::Ref<engine::SceneObject>> passengers;
    engine::Array<engine::Ref<engine::Animator>> passengerAnimators;
    int counter = 0;

    void onStart() override;
    void update() override;
    void onTriggerEnter(engine::BoxCollider& other) override;

    void StartInitial();
    engine::Sequence PassengersInit(int index);

    engine::Sequence PickupPassengers();
    engine::Sequence Pick_2Passengers();
    engine::Sequence Pick_3Passengers();
    void ActiveWalk_1();
    void ActiveWalk_2();
    void ActiveWalk_3();

    engine::Sequence DropPassengers_1();
    engine::Sequence DropPassengers_2();
    engine::Sequence DropPassengers_3();
    engine::Sequence DropPassengers_Final();
    engine::Sequence LevelComplete();

    engine::Sequence ChangeCamPositions();
    engine::Sequence ChangeDropCam();

    static void describe(engine::ClassBuilder<PassengersController>& c);

  private:
    // Runs one action of a step. When the scene lacks what it needs (an object,
    // a tag, a path, an array slot), only that action is lost: one log line
    // names what was missing and the sequence goes on.
    template <class F>
    void attempt(std::string_view what, F&& action) {
        try {
            action();
        } catch (const engine::GameError& e) {
            skipped(what, e.what());
        }
    }
    void skipped(std::string_view what, std::string_view why) const;

    static int level();
    static PassengerPlan plan();

    engine::SceneObject& tagged(std::string_view tag) const;
    void holdBus(bool held);
    void doorOpening();
    void doorClosing();
    void showSeatTriggers(bool shown);
    // Stations are counted 1 to 6: "Pickup", "Pick_2", "Pick_3", "Drop", "Drop_2", "Drop_3".
    void announce(int station);
    struct DropStop {
        int firstSlot;
        double firstWait;
        bool cutFirst;  // the camera cut before holding the bus
        int station;    // the announcement's station kind
    };
    engine::Sequence dropOff(DropStop stop);
    void playDoorSound();
    void stopMusic();
    void resumeMusic();
    void switchCameras(bool toStation);
    void copyAnchor(const std::string& tag);

    void startWalking(int slot);
    void showPassenger(int slot);
    void hidePassenger(int slot);
    void alightingWalk(int slot);
    void walkSlots(int from, int count);
    void showSlots(int from, int count);
    void alightSlots(int from);
    void hideAlighted(int from);
    int lastSlots(int count) const { return passengers.size() - count; }
};

}  // namespace game
