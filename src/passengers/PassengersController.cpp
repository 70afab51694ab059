/*
 * Runs a bus level from its first second to its complete panel. Start-up collects the paths and
 * the passenger figures, hides them and shows the first group; after that, entering a tagged zone
 * starts the timed sequence for that station. Each station sequence holds the bus, works the
 * doors, moves a range of passenger slots and lets the bus go, while a separate camera sequence
 * runs beside it on its own waits. They share the slot arrays, the boarding counter and one voice
 * source, so the waits are what keeps their steps in order.
 */
#include "passengers/PassengersController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "flow/Progress.h"
#include "flow/Timer.h"
#include "menus/MenuManager.h"
#include "passengers/Station.h"

namespace game {
namespace {
// This lookup and the ones below throw a GameError naming the object's path instead of returning
// null, so callers use the reference unchecked. Call them inside an attempt step, as the code here
// does.
engine::PathMover& moverOf(engine::SceneObject& o) {
    auto* m = o.getComponent<engine::PathMover>();
    if (!m) throw engine::GameError("no PathMover on '" + o.path() + "'");
    return *m;
}

// Fails with a different message for a missing child and for a child without a Path, so the log
// line tells which part of the scene to mend.
engine::Path& pathOnChild(engine::SceneObject& holder, int index) {
    engine::SceneObject* c = holder.child(index);
    if (!c) throw engine::GameError("'" + holder.path() + "' has no child " + std::to_string(index));
    auto* p = c->getComponent<engine::Path>();
    if (!p) throw engine::GameError("no Path on '" + c->path() + "'");
    return *p;
}

engine::Animator& animatorOf(engine::SceneObject& o) {
    auto* a = o.getComponent<engine::Animator>();
    if (!a) throw engine::GameError("no Animator on '" + o.path() + "'");
    return *a;
}

std::string slotText(int slot) {
    return std::to_string(slot);
}
}  // namespace

int PassengersController::level() {
    return MenuManager::levelNumber;
}

// Worked out afresh from the current level at each call, so a sequence that asks again after a
// wait gets the plan of the level number as it is then. Outside levels 1 to 20 every group is 0
// and the slot loops do nothing.
PassengerPlan PassengersController::plan() {
    return passengerPlan(level());
}

void PassengersController::skipped(std::string_view what, std::string_view why) const {
    std::string line = className();
    line.append(" on '").append(object().path()).append("': ");
    line.append(what).append(" skipped: ").append(why);
    world().log().warning(line);
}

// Finds active objects only, so anything looked up here must not have been hidden yet. This is why
// the passengers are collected before they are switched off.
engine::SceneObject& PassengersController::tagged(std::string_view tag) const {
    engine::SceneObject* o = findWithTag(tag);
    if (!o) throw engine::GameError("no active object tagged \"" + std::string(tag) + "\"");
    return *o;
}

// ---- start, each frame, zone entry -------------------------------------------------

void PassengersController::onStart() {
    // The start-up steps interlock by time. Paths are filled at 1.0 s, while PassengersInit finds
    // the figures at 0.75 s, hides them at 1.25 s and shows the first group at 2.0 s, when
    // showPassenger needs passengersPath. Moving StartInitial past 2.0 s would leave that group
    // without paths. The string must match the name registered in describe.
    invoke("StartInitial", 1.0);
    const PassengerPlan p = plan();
    if (p.count > 0) start(PassengersInit(p.count));
    // Announcements later put their own clips on this same source, so its original clip is kept
    // here for LevelComplete to put back.
    attempt("remembering the thank-you clip", [&] { thnxN = thanxSound->clip; });
}

void PassengersController::StartInitial() {
    // The two path lookups are nested: without the manager neither is tried, but each is its own
    // step, so they are reported under separate names.
    attempt("StartInitial: traffic paths", [&] {
        pathManager = &tagged("PathManager");
        attempt("StartInitial: path_1", [&] { path_1 = &pathOnChild(*pathManager, 0); });
        attempt("StartInitial: path_2", [&] { path_2 = &pathOnChild(*pathManager, 1); });
    });
    for (int i = 0; i < trafficVehicles.size(); ++i) {
        attempt("StartInitial: traffic vehicle " + slotText(i), [&] {
            engine::PathMover& mover = moverOf(*trafficVehicles[i]);
            // Vehicles 0 to 4 drive path_1 and those from 5 on drive path_2, so the order of
            // trafficVehicles in the scene decides the route. The path is set before the mover
            // starts.
            engine::Path& path = i <= 4 ? *path_1 : *path_2;
            mover.path = &path;
            mover.startMoving();
        });
    }
    attempt("StartInitial: passengers' paths", [&] {
        pathManagerPassengers = &tagged("PathManagerPassengers");
        // One entry per child of the manager, so passenger slot i walks the path on child i. The
        // array is sized first because the loop below fills it by index.
        passengersPath = engine::Array<engine::Ref<engine::Path>>(
            static_cast<std::size_t>(pathManagerPassengers->childCount()));
        for (int i = 0; i < passengersPath.size(); ++i)
            attempt("StartInitial: path of passenger slot " + slotText(i),
                    [&] { passengersPath[i] = &pathOnChild(*pathManagerPassengers, i); });
    });
}

engine::Sequence PassengersController::PassengersInit(int index) {
    // Started by name as well, so a count below zero means no passengers.
    const std::size_t slots = index > 0 ? static_cast<std::size_t>(index) : 0;
    passengers = engine::Array<engine::Ref<engine::SceneObject>>(slots);
    passengerAnimators = engine::Array<engine::Ref<engine::Animator>>(slots);
    co_await engine::wait(0.75);

    // Found while the scene still shows them; hidden in the next step.
    for (int i = 0; i < passengers.size(); ++i) {
        attempt("PassengersInit: passenger slot " + slotText(i), [&] {
            // Tags count from 1 and slots from 0: slot 0 is "Passenger_1". The figure is stored
            // before its Animator is looked up, so a figure without one still has its passenger
            // entry set.
            engine::SceneObject& p = tagged("Passenger_" + std::to_string(i + 1));
            passengers[i] = &p;
            passengerAnimators[i] = &animatorOf(p);
        });
    }
    co_await engine::wait(0.5);

    for (int i = 0; i < passengers.size(); ++i)
        attempt("PassengersInit: hiding passenger slot " + slotText(i), [&] { hidePassenger(i); });
    co_await engine::wait(0.75);

    // The loop runs on the member counter, not a local, and leaves it just past the first group.
    // With a first group of 3 and counter starting at 0, slots 0, 1 and 2 are shown and counter
    // stays at 3, which is where PickupPassengers and ActiveWalk_2 then take the second group to
    // begin.
    const int lastOfFirstGroup = plan().first - 1;
    for (; counter <= lastOfFirstGroup; ++counter)
        attempt("PassengersInit: showing passenger slot " + slotText(counter),
                [&] { showPassenger(counter); });
}

// Idle until LevelComplete sets rotateCamera. Scaling by deltaTime keeps the orbit's speed the
// same at any frame rate: a frame of 0.02 s turns the camera by 0.6, one of 0.04 s by 1.2.
void PassengersController::update() {
    if (rotateCamera) mainCamera->rotateAround(object().position(), engine::kUp, deltaTime() * 30.0f);
}

void PassengersController::onTriggerEnter(engine::BoxCollider& other) {
    engine::SceneObject& zone = other.object();
    // A bus with several colliders can report one zone more than once in a
    // physics step; the zone is spent after its first entry.
    if (!zone.activeInHierarchy()) return;
    // Tags that name no station give an empty result, so other triggers the bus drives through are
    // ignored and stay active.
    const std::optional<Station> station = stationOf(zone.tag());
    if (!station) return;
    switch (*station) {
        case Station::Pickup:
            // In level 15 the drop and final zones are switched on only here, so the bus has to
            // reach the pick-up before it can enter them.
            if (level() == 15) {
                attempt("activating drop_15", [&] { drop_15->setActive(true); });
                attempt("activating final_15", [&] { final_15->setActive(true); });
            }
            start(PickupPassengers());
            zone.setActive(false);
            break;
        case Station::Pick_2:
            start(Pick_2Passengers());
            zone.setActive(false);
            break;
        case Station::Pick_3:
            start(Pick_3Passengers());
            zone.setActive(false);
            break;
        case Station::Drop:
            zone.setActive(false);
            start(DropPassengers_1());
            break;
        case Station::Drop_2:
            zone.setActive(false);
            start(DropPassengers_2());
            break;
        case Station::Drop_3:
            zone.setActive(false);
            start(DropPassengers_3());
            break;
        case Station::FinalDrop:
            start(DropPassengers_Final());
            zone.setActive(false);
            break;
        case Station::Final:
            zone.setActive(false);
            start(LevelComplete());
            break;
    }
}

// ---- station actions ----------------------------------------------------------------

void PassengersController::holdBus(bool held) {
    attempt(held ? "holding the bus" : "releasing the bus", [&] {
        auto* body = object().getComponent<engine::Rigidbody>();
        if (!body) throw engine::GameError("no Rigidbody on '" + object().path() + "'");
        body->setKinematic(held);
    });
}

// Sets one flag and clears its opposite on each animator, because doorClosing leaves the reverse
// pair behind and both would otherwise be true at once. Doors and body are separate steps, each
// with its own name in the log.
void PassengersController::doorOpening() {
    attempt("opening the front door", [&] {
        doorFront->setBool("DoorOpen", true);
        doorFront->setBool("DoorClose", false);
    });
    attempt("opening the rear door", [&] {
        doorBack->setBool("DoorOpen", true);
        doorBack->setBool("DoorClose", false);
    });
    attempt("lowering the bus", [&] {
        bus->setBool("Down", true);
        bus->setBool("Up", false);
    });
}

void PassengersController::doorClosing() {
    attempt("closing the front door", [&] {
        doorFront->setBool("DoorClose", true);
        doorFront->setBool("DoorOpen", false);
    });
    attempt("closing the rear door", [&] {
        doorBack->setBool("DoorClose", true);
        doorBack->setBool("DoorOpen", false);
    });
    attempt("raising the bus", [&] {
        bus->setBool("Down", false);
        bus->setBool("Up", true);
    });
}

void PassengersController::playDoorSound() {
    attempt("door sound", [&] { doorOpenSound->play(); });
}

void PassengersController::stopMusic() {
    attempt("stopping the music", [&] { gameplaySound->stop(); });
}

// The switch is read when the music would resume, not when it was stopped, so a player who turned
// it off during the stop gets silence.
void PassengersController::resumeMusic() {
    if (sound) attempt("resuming the music", [&] { gameplaySound->play(); });
}

// Covers the nine triggers 0 to 8. A seat trigger works once per activation, so each boarding has
// to switch them on again before its passengers walk.
void PassengersController::showSeatTriggers(bool shown) {
    for (int i = 0; i <= 8; ++i)
        attempt((shown ? "showing seat trigger " : "hiding seat trigger ") + slotText(i),
                [&] { sittingCubes[i]->setActive(shown); });
}

void PassengersController::announce(int station) {
    const int L = level();
    // The index rises with the station up to level 14 and falls with it from 15 on. Level 3 at
    // station 2 gives 3 + 2 - 2 = 3; level 15 at station 2 gives 15 - 2 = 13. Stations 1 to 3 are
    // the pick-ups and 4 to 6 the drops.
    const int index = L <= 14 ? L + station - 2 : L - station;
    attempt("announcement " + std::to_string(index), [&] {
        // Clip and source are both resolved before the source is changed, and the clip must be in
        // place before play.
        engine::AudioClip& clip = *stationNames[index];
        engine::AudioSource& voice = *thanxSound;
        voice.clip = &clip;
        voice.play();
    });
}

void PassengersController::copyAnchor(const std::string& tag) {
    attempt("camera anchor " + tag, [&] {
        const engine::SceneObject& anchor = tagged(tag);
        otherCamera->setPosition(anchor.position());
        otherCamera->setRotation(anchor.rotation());
    });
}

// The camera being left goes off before the other comes on, so the switch never has both active
// together. Asking for the side already shown changes nothing that matters, which lets
// LevelComplete and a camera sequence still running both return to the driving camera.
void PassengersController::switchCameras(bool toStation) {
    if (toStation) {
        attempt("deactivating the driving camera", [&] { mainCamera->setActive(false); });
        attempt("activating the station camera", [&] { otherCamera->setActive(true); });
    } else {
        attempt("deactivating the station camera", [&] { otherCamera->setActive(false); });
        attempt("activating the driving camera", [&] { mainCamera->setActive(true); });
    }
}

// ---- passengers ---------------------------------------------------------------------

void PassengersController::startWalking(int slot) {
    engine::Animator& animator = *passengerAnimators[slot];
    engine::PathMover& mover = moverOf(*passengers[slot]);
    animator.setBool("Walk", true);
    mover.approach = true;
    mover.startMoving();
}

// Puts the figure at the stop with its path assigned but does not start it; it stands there until
// startWalking. All four lookups come before the first change.
void PassengersController::showPassenger(int slot) {
    engine::SceneObject& passenger = *passengers[slot];
    engine::Animator& animator = *passengerAnimators[slot];
    engine::PathMover& mover = moverOf(passenger);
    engine::Path& path = *passengersPath[slot];
    passenger.setActive(true);
    animator.setEnabled(true);
    mover.setEnabled(true);
    mover.path = &path;
}

void PassengersController::hidePassenger(int slot) {
    engine::SceneObject& passenger = *passengers[slot];
    engine::Animator& animator = *passengerAnimators[slot];
    engine::PathMover& mover = moverOf(passenger);
    passenger.setActive(false);
    animator.setEnabled(false);
    mover.setEnabled(false);
}

// Sends a passenger back along the path showPassenger gave it, with reverse set and approach
// cleared, undoing what startWalking chose. It must be activated and its animator and mover
// enabled again first, since it may be hidden by now.
void PassengersController::alightingWalk(int slot) {
    engine::SceneObject& passenger = *passengers[slot];
    engine::Animator& animator = *passengerAnimators[slot];
    engine::PathMover& mover = moverOf(passenger);
    passenger.setActive(true);
    animator.setEnabled(true);
    animator.setBool("Walk", false);
    animator.setBool("SittingExit", true);
    animator.setBool("WalkBack", true);
    mover.setEnabled(true);
    mover.reverse = true;
    mover.approach = false;
    mover.startMoving();
}

void PassengersController::walkSlots(int from, int count) {
    for (int s = from; s < from + count; ++s)
        attempt("walk of passenger slot " + slotText(s), [&] { startWalking(s); });
}

void PassengersController::showSlots(int from, int count) {
    for (int s = from; s < from + count; ++s)
        attempt("showing passenger slot " + slotText(s), [&] { showPassenger(s); });
}

// Two passengers get off at each stop, whatever the size of the boarding groups. A level without
// passengers returns at once, as there are no slots to index.
void PassengersController::alightSlots(int from) {
    if (plan().count == 0) return;
    for (int s = from; s < from + 2; ++s)
        attempt("alighting walk of passenger slot " + slotText(s), [&] { alightingWalk(s); });
}

// Only the figure is deactivated; unlike hidePassenger it leaves the animator and mover enabled.
void PassengersController::hideAlighted(int from) {
    if (plan().count == 0) return;
    for (int s = from; s < from + 2; ++s)
        attempt("hiding passenger slot " + slotText(s), [&] { passengers[s]->setActive(false); });
}

void PassengersController::ActiveWalk_1() {
    walkSlots(0, plan().first);
}

// Starts at counter, which boarding never advances, so the slots walking here are the ones
// PickupPassengers showed. With counter at 3 and a second group of 2 these are slots 3 and 4.
void PassengersController::ActiveWalk_2() {
    walkSlots(counter, plan().second);
}

void PassengersController::ActiveWalk_3() {
    const int third = plan().third;
    walkSlots(lastSlots(third), third);
}

// ---- boarding -----------------------------------------------------------------------

engine::Sequence PassengersController::PickupPassengers() {
    // By the waits, the doors open at 0.5 s, passengers walk from 1.0 s, and the doors close and
    // the bus is freed at 17 s. The camera sequence started here returns to the driving view on
    // its own at 20 s.
    start(ChangeCamPositions());
    holdBus(true);
    showSeatTriggers(true);
    co_await engine::wait(0.5);

    playDoorSound();
    stopMusic();
    doorOpening();
    co_await engine::wait(0.5);

    ActiveWalk_1();
    co_await engine::wait(15.0);

    playDoorSound();
    co_await engine::wait(1.0);

    doorClosing();
    holdBus(false);
    co_await engine::wait(3.0);

    announce(1);
    co_await engine::wait(2.0);

    resumeMusic();
    // Brings out the second group only now, 22 s in, so they are waiting when the bus reaches the
    // next pick-up.
    showSlots(counter, plan().second);
    co_await engine::wait(2.0);

    showSeatTriggers(false);
}

engine::Sequence PassengersController::Pick_2Passengers() {
    showSeatTriggers(true);
    start(ChangeCamPositions());
    holdBus(true);
    co_await engine::wait(0.2);

    doorOpening();
    co_await engine::wait(0.5);

    ActiveWalk_2();
    playDoorSound();
    stopMusic();
    co_await engine::wait(15.0);

    playDoorSound();
    co_await engine::wait(0.0);

    doorClosing();
    holdBus(false);
    co_await engine::wait(3.0);

    announce(2);
    co_await engine::wait(2.0);

    resumeMusic();
    // The third group is taken from the end of the slots rather than from counter, and
    // ActiveWalk_3 computes the same range, so the two must change together.
    const int third = plan().third;
    showSlots(lastSlots(third), third);
    co_await engine::wait(2.0);

    showSeatTriggers(false);
}

engine::Sequence PassengersController::Pick_3Passengers() {
    showSeatTriggers(true);
    start(ChangeCamPositions());
    holdBus(true);
    co_await engine::wait(0.5);

    doorOpening();
    co_await engine::wait(0.5);

    playDoorSound();
    stopMusic();
    ActiveWalk_3();
    // The third group gets 20 s to board where the others get 15, so the bus is freed 22 s in,
    // after the camera has already gone back to the driving view.
    co_await engine::wait(20.0);

    playDoorSound();
    co_await engine::wait(1.0);

    doorClosing();
    holdBus(false);
    co_await engine::wait(3.0);

    announce(3);
    co_await engine::wait(2.0);

    resumeMusic();
    co_await engine::wait(2.0);

    showSeatTriggers(false);
}

// ---- alighting and completion -------------------------------------------------------

// "Drop", "Drop_2" and "Drop_3" run the same steps; they differ in the order
// of the first step's two actions, its wait, their slots and the announcement.
engine::Sequence PassengersController::dropOff(DropStop stop) {
    if (stop.cutFirst) {
        start(ChangeDropCam());
        holdBus(true);
    } else {
        holdBus(true);
        start(ChangeDropCam());
    }
    co_await engine::wait(stop.firstWait);

    doorOpening();
    co_await engine::wait(1.0);

    playDoorSound();
    stopMusic();
    alightSlots(stop.firstSlot);
    co_await engine::wait(8.0);

    hideAlighted(stop.firstSlot);
    playDoorSound();
    co_await engine::wait(0.5);

    doorClosing();
    holdBus(false);
    co_await engine::wait(3.0);

    announce(stop.station);
    co_await engine::wait(2.0);

    resumeMusic();
}

// Not a coroutine itself; it only hands on the one dropOff creates. The three stops take slots 0
// and 1, then 2 and 3, then the last two.
engine::Sequence PassengersController::DropPassengers_1() {
    return dropOff({.firstSlot = 0, .firstWait = 0.5, .cutFirst = false, .station = 4});
}

engine::Sequence PassengersController::DropPassengers_2() {
    return dropOff({.firstSlot = 2, .firstWait = 0.1, .cutFirst = false, .station = 5});
}

engine::Sequence PassengersController::DropPassengers_3() {
    return dropOff({.firstSlot = lastSlots(2), .firstWait = 0.1, .cutFirst = true, .station = 6});
}

// The last stop neither hides its passengers nor frees the bus: 5.1 s in it closes the doors and
// passes straight to LevelComplete, which also stops the music.
engine::Sequence PassengersController::DropPassengers_Final() {
    start(ChangeDropCam());
    holdBus(true);
    co_await engine::wait(0.1);

    doorOpening();
    co_await engine::wait(1.0);

    playDoorSound();
    alightSlots(0);
    co_await engine::wait(4.0);

    doorClosing();
    start(LevelComplete());
}

engine::Sequence PassengersController::LevelComplete() {
    // The driving camera has to be the active one before the orbit begins, since update turns
    // mainCamera.
    switchCameras(false);
    rotateCamera = true;
    // The orbit is the game's own shot of the finished level: it is drawn, whatever
    // view the player chose, until the scene ends.
    if (mainCamera) world().cameraRig().pushOverride(*mainCamera, &object());
    stopMusic();
    attempt("thank-you clip", [&] {
        engine::AudioSource& voice = *thanxSound;
        // The source may still carry the last station's announcement, so the clip saved in onStart
        // is put back before playing.
        voice.clip = thnxN;
        voice.play();
    });
    Timer::GameOverChecker = 2;
    Timer::stop = true;
    // A level outside both sets has no unlock key to raise.
    const int L = level();
    if (L >= 1 && L <= 20) raiseUnlockedLevels(prefs(), L);
    holdBus(true);
    co_await engine::wait(3.0);

    attempt("hiding the gameplay panel", [&] { gameplayPanel->setActive(false); });
    co_await engine::wait(0.5);

    // Silences everything 3.5 s after completion, which is the time the thank-you clip has to be
    // heard. The complete panel follows 2 s later.
    setListenerVolume(0.0f);
    co_await engine::wait(2.0);

    attempt("showing the complete panel", [&] { completePanel->setActive(true); });
}

// ---- station cameras ----------------------------------------------------------------

engine::Sequence PassengersController::ChangeCamPositions() {
    switchCameras(true);
    copyAnchor("CamPos_1");
    co_await engine::wait(10.0);

    copyAnchor("CamPos_2");
    // Only for vehicle 0 is the station camera animated, from the second anchor at 10 s until the
    // switch back at 20 s. The Animator is disabled again so that the next stop starts from the
    // plain anchor position.
    if (MenuManager::carSelected == 0)
        attempt("enabling the station camera's animation",
                [&] { animatorOf(*otherCamera).setEnabled(true); });
    co_await engine::wait(10.0);

    if (MenuManager::carSelected == 0)
        attempt("disabling the station camera's animation",
                [&] { animatorOf(*otherCamera).setEnabled(false); });
    switchCameras(false);
}

engine::Sequence PassengersController::ChangeDropCam() {
    switchCameras(true);
    int anchor = 1;
    copyAnchor("CamPos_1");
    co_await engine::wait(3.0);

    // Runs twice: anchor 2 is copied and held for 3 s, then anchor 3 only waits 0.5 s and leaves.
    // With the first 3 s the drop view lasts 6.5 s, so the driving view is back before dropOff
    // hides the passengers.
    for (;;) {
        ++anchor;
        if (anchor < 3) {
            copyAnchor("CamPos_" + std::to_string(anchor));
            co_await engine::wait(3.0);
        } else {
            co_await engine::wait(0.5);
            break;
        }
    }

    switchCameras(false);
}

// The strings are the names by which scene data and by-name calls reach these members, such as the
// delayed StartInitial in onStart. Renaming a member is harmless, but changing its string breaks
// whatever uses it.
void PassengersController::describe(engine::ClassBuilder<PassengersController>& c) {
    c.staticField("sound", &PassengersController::sound, true);
    c.field("mainCamera", &PassengersController::mainCamera)
        .field("otherCamera", &PassengersController::otherCamera)
        .field("gameplayPanel", &PassengersController::gameplayPanel)
        .field("completePanel", &PassengersController::completePanel)
        .field("failPanel", &PassengersController::failPanel)
        .field("final_15", &PassengersController::final_15)
        .field("drop_15", &PassengersController::drop_15)
        .field("pathManager", &PassengersController::pathManager)
        .field("pathManagerPassengers", &PassengersController::pathManagerPassengers)
        .field("doorFront", &PassengersController::doorFront)
        .field("doorBack", &PassengersController::doorBack)
        .field("bus", &PassengersController::bus)
        .field("sittingCubes", &PassengersController::sittingCubes)
        .field("trafficVehicles", &PassengersController::trafficVehicles)
        .field("path_1", &PassengersController::path_1)
        .field("path_2", &PassengersController::path_2)
        .field("passengersPath", &PassengersController::passengersPath)
        .field("doorOpenSound", &PassengersController::doorOpenSound)
        .field("thanxSound", &PassengersController::thanxSound)
        .field("gameplaySound", &PassengersController::gameplaySound)
        .field("stationNames", &PassengersController::stationNames)
        .field("thnxN", &PassengersController::thnxN)
        .field("rotateCamera", &PassengersController::rotateCamera)
        .field("passengers", &PassengersController::passengers)
        .field("passengerAnimators", &PassengersController::passengerAnimators)
        .field("counter", &PassengersController::counter);
    c.op("StartInitial", &PassengersController::StartInitial)
        .op("ActiveWalk_1", &PassengersController::ActiveWalk_1)
        .op("ActiveWalk_2", &PassengersController::ActiveWalk_2)
        .op("ActiveWalk_3", &PassengersController::ActiveWalk_3);
    c.sequence("PassengersInit", &PassengersController::PassengersInit)
        .sequence("PickupPassengers", &PassengersController::PickupPassengers)
        .sequence("Pick_2Passengers", &PassengersController::Pick_2Passengers)
        .sequence("Pick_3Passengers", &PassengersController::Pick_3Passengers)
        .sequence("DropPassengers_1", &PassengersController::DropPassengers_1)
        .sequence("DropPassengers_2", &PassengersController::DropPassengers_2)
        .sequence("DropPassengers_3", &PassengersController::DropPassengers_3)
        .sequence("DropPassengers_Final", &PassengersController::DropPassengers_Final)
        .sequence("LevelComplete", &PassengersController::LevelComplete)
        .sequence("ChangeCamPositions", &PassengersController::ChangeCamPositions)
        .sequence("ChangeDropCam", &PassengersController::ChangeDropCam);
}
REGISTER_CLASS(PassengersController)

}  // namespace game
