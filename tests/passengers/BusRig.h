/*
 * Builds a playable bus level for the passenger tests and turns its state into short texts that
 * can be compared. Rig's constructor makes the scene and links it to the controller; start() runs
 * the first frame, runToPrepared() the time after it, and enter() reports the bus in a zone. The
 * functions that describe doors, camera, seats and walkers only read the scene, and Timeline calls
 * them after each frame to note differences. Build a Timeline after the preparation and before the
 * entry, and call sample() right after the entry, or changes made in that very frame are dated one
 * frame late.
 */
#pragma once

// A bus level built in code around one PassengersController, and a timeline
// that records, frame by frame, what a player would see change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Triggers.h"
#include "flow/Timer.h"
#include "menus/MenuManager.h"
#include "passengers/PassengerSitting.h"
#include "passengers/PassengersController.h"
#include "support/TestWorld.h"

namespace bus_rig {

using engine::SceneObject;

// Shared by the seated figures and the walkers, so each walker's name has a seated figure to
// match. Walkers take the names in order and start again after the 17th.
inline const std::vector<std::string>& modelNames() {
    static const std::vector<std::string> names = {
        "Model_M_Salesman_01", "Security_officer_Male01", "Civilian_Female02", "Female_Parabole_A",
        "Civilian_Male04",     "Girl_Parabole_A",         "Civilian_Male03",   "NewsReader",
        "Boy_Parabole_A",      "Civilian_Mother",         "Civilian_Female01", "Civilian_Father",
        "Model_Girl",          "Civilian_Janitor",        "Male_Parabole_A",   "Model_Boy",
        "Civilian_Male01"};
    return names;
}

// Filled with designated initialisers, as in Options{.level = 4}; whatever a test leaves out keeps
// its default. The fields must be named in the order declared here.
struct Options {
    int level = 1;
    int walkers = -1;  // passengers tagged in the scene; -1: as many as the level plans
    int vehicles = 0;
    int car = 0;
    int seatTriggers = 9;
    int stations = 20;
    bool seatBehaviours = false;  // PassengerSitting on the seat triggers
};

inline int plannedPassengers(int level) {
    static const std::map<int, int> counts = {{1, 2},  {2, 3},  {3, 3},  {4, 4},  {5, 4},  {6, 5},  {7, 6},
                                              {8, 5},  {9, 6},  {10, 8}, {11, 2}, {12, 3}, {13, 3}, {14, 4},
                                              {15, 4}, {16, 4}, {17, 6}, {18, 8}, {19, 9}, {20, 9}};
    auto it = counts.find(level);
    // Levels outside the table, such as 0 and 21, plan nobody, so a rig can still be built for
    // them.
    return it == counts.end() ? 0 : it->second;
}

// The pointers refer to objects made in tw, so use them only while the Rig lives.
struct Rig {
    testing_support::TestWorld tw;
    SceneObject* busObject = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* busCollider = nullptr;
    game::PassengersController* pc = nullptr;
    SceneObject* mainCam = nullptr;
    SceneObject* otherCam = nullptr;
    engine::Animator* camAnimator = nullptr;
    SceneObject* gameplayPanel = nullptr;
    SceneObject* completePanel = nullptr;
    SceneObject* failPanel = nullptr;
    SceneObject* drop15 = nullptr;
    SceneObject* final15 = nullptr;
    engine::Animator* doorFront = nullptr;
    engine::Animator* doorBack = nullptr;
    engine::Animator* busBody = nullptr;
    engine::AudioSource* doorSound = nullptr;
    engine::AudioSource* voice = nullptr;
    engine::AudioSource* music = nullptr;
    // The seat triggers, all inactive at first; seats() counts the active ones.
    std::vector<SceneObject*> cubes;
    std::vector<SceneObject*> seated;  // the seated figures the seat triggers show
    std::vector<SceneObject*> vehicles;
    SceneObject* pathManager = nullptr;
    SceneObject* pathManagerPassengers = nullptr;
    std::vector<SceneObject*> walkers;  // in tag order: walkers[i] carries "Passenger_<i+1>"
    SceneObject* anchor1 = nullptr;
    SceneObject* anchor2 = nullptr;
    std::map<std::string, SceneObject*> zones;
    Options options;
    // Frame count after the controller's first frame, from which runToPrepared() counts.
    std::int64_t startFrame = 0;

    explicit Rig(Options o) : options(o) {
        // The test program links only the game classes it names, so the
        // registry cannot reset the statics of the others.
        game::Timer::GameOverChecker = 0;
        game::Timer::stop = false;
        // Level and car are statics that outlast a test, so they are set for every rig, before the
        // scene starts.
        game::MenuManager::levelNumber = o.level;
        game::MenuManager::carSelected = o.car;
        auto& assets = tw.world().assets();
        // With 30 clips, options.stations can go up to 30; the default list uses the first 20.
        for (int i = 0; i < 30; ++i) assets.addClip("station_" + std::to_string(i)).seconds = 2.0;
        assets.addClip("thanks").seconds = 2.0;
        assets.addClip("door").seconds = 0.5;
        assets.addClip("music").seconds = 100.0;

        mainCam = &tw.make("MainCamera");
        mainCam->setPosition({0.0f, 3.0f, -10.0f});
        otherCam = &tw.make("StationCamera");
        camAnimator = &tw.add<engine::Animator>(*otherCam);
        camAnimator->setEnabled(false);
        // With this camera off and the main one on, camera() starts as "driving", so the switch at
        // a station is recorded as a change.
        otherCam->setActive(false);
        gameplayPanel = &tw.make("GameplayPanel");
        completePanel = &tw.make("CompletePanel");
        completePanel->setActive(false);
        failPanel = &tw.make("FailPanel");
        failPanel->setActive(false);
        drop15 = &tw.make("Drop15");
        drop15->setActive(false);
        final15 = &tw.make("Final15");
        final15->setActive(false);

        busObject = &tw.make("Bus");
        busObject->setTag("Player");
        busObject->setPosition({3.0f, 0.0f, 4.0f});
        body = &tw.add<engine::Rigidbody>(*busObject);
        busCollider = &tw.add<engine::BoxCollider>(*busObject);
        busCollider->size = {2.5f, 3.0f, 10.0f};
        doorFront = &tw.add<engine::Animator>(tw.make("DoorFront", busObject));
        doorBack = &tw.add<engine::Animator>(tw.make("DoorBack", busObject));
        busBody = &tw.add<engine::Animator>(tw.make("Body", busObject));
        doorSound = &tw.add<engine::AudioSource>(tw.make("DoorSound", busObject));
        doorSound->clip = assets.clip("door");
        voice = &tw.add<engine::AudioSource>(tw.make("Voice", busObject));
        // The voice begins with the thanks clip. Stations later put their own clip in its place,
        // and the completion test relies on that.
        voice->clip = assets.clip("thanks");
        music = &tw.add<engine::AudioSource>(tw.make("Music", busObject));
        music->clip = assets.clip("music");
        music->loop = true;
        // The music plays from the start and loops, so stations in long tests still find it
        // running.
        music->playOnAwake = true;

        SceneObject& seats = tw.make("Seats", busObject);
        SceneObject& figures = tw.make("SeatedFigures", busObject);
        for (std::size_t i = 0; i < modelNames().size(); ++i) {
            seated.push_back(&tw.make("Seated_" + modelNames()[i], &figures));
            seated.back()->setActive(false);
        }
        for (int i = 0; i < o.seatTriggers; ++i) {
            SceneObject& cube = tw.make("Seat" + std::to_string(i), &seats);
            auto& trigger = tw.add<engine::BoxCollider>(cube);
            trigger.isTrigger = true;
            if (o.seatBehaviours) {
                auto& sitting = tw.add<game::PassengerSitting>(cube);
                for (SceneObject* f : seated) sitting.passengers.push_back(f);
            }
            cube.setActive(false);
            cubes.push_back(&cube);
        }

        pathManager = &tw.make("TrafficPaths");
        pathManager->setTag("PathManager");
        for (int i = 0; i < 2; ++i) {
            auto& p = tw.add<engine::Path>(tw.make("TrafficPath" + std::to_string(i + 1), pathManager));
            p.points = {{-50.0f, 0.0f, 10.0f * i}, {50.0f, 0.0f, 10.0f * i}};
        }
        for (int i = 0; i < o.vehicles; ++i) {
            SceneObject& v = tw.make("Car" + std::to_string(i));
            v.setTag("Traffic");
            tw.add<engine::PathMover>(v).speed = 8.0f;
            vehicles.push_back(&v);
        }

        const int planned = plannedPassengers(o.level);
        // Zero is a real choice, a scene with no passengers; only a negative number falls back to
        // the level's plan.
        const int walkerCount = o.walkers >= 0 ? o.walkers : planned;
        pathManagerPassengers = &tw.make("PassengerPaths");
        pathManagerPassengers->setTag("PathManagerPassengers");
        // There are enough paths for the walkers and for the planned passengers, whichever count
        // is larger: level 4 with two walkers still gets four paths, with six walkers it gets six.
        for (int i = 0; i < std::max(walkerCount, planned); ++i) {
            auto& p = tw.add<engine::Path>(tw.make("WalkPath" + std::to_string(i), pathManagerPassengers));
            // The starts lie one unit apart and all paths end at (3, 0, 4), where the bus stands.
            // The last point is therefore the boarding end, and people getting out start there.
            p.points = {{3.0f + i, 0.0f, 8.0f}, {3.0f, 0.0f, 4.0f}};
        }
        for (int i = 0; i < walkerCount; ++i) {
            SceneObject& w = tw.make(modelNames()[static_cast<std::size_t>(i) % modelNames().size()]);
            w.setTag("Passenger_" + std::to_string(i + 1));
            w.setPosition({10.0f + 2.0f * i, 0.0f, 12.0f});
            tw.add<engine::Animator>(w);
            tw.add<engine::PathMover>(w).speed = 1.5f;
            walkers.push_back(&w);
        }

        // The two anchors differ in both position and angles, so a camera placed at the wrong one
        // can be told apart.
        anchor1 = &tw.make("Anchor1");
        anchor1->setTag("CamPos_1");
        anchor1->setPosition({1.0f, 5.0f, 1.0f});
        anchor1->setEulerAngles({10.0f, 45.0f, 0.0f});
        anchor2 = &tw.make("Anchor2");
        anchor2->setTag("CamPos_2");
        anchor2->setPosition({-4.0f, 6.0f, 2.0f});
        anchor2->setEulerAngles({20.0f, 200.0f, 0.0f});

        // The zones get no position of their own, since enter() reports the contact directly and
        // the bus need not drive there.
        for (const char* tag :
             {"Pickup", "Pick_2", "Pick_3", "Drop", "Drop_2", "Drop_3", "FinalDrop", "Final"}) {
            SceneObject& z = tw.make(std::string("Zone_") + tag);
            z.setTag(tag);
            tw.add<engine::BoxCollider>(z).isTrigger = true;
            zones[tag] = &z;
        }

        // Added last, when the objects it is linked to exist. It starts only in the first frame,
        // so the fields below are in place by then.
        pc = &tw.add<game::PassengersController>(*busObject);
        pc->mainCamera = mainCam;
        pc->otherCamera = otherCam;
        pc->gameplayPanel = gameplayPanel;
        pc->completePanel = completePanel;
        pc->failPanel = failPanel;
        pc->final_15 = final15;
        pc->drop_15 = drop15;
        pc->doorFront = doorFront;
        pc->doorBack = doorBack;
        pc->bus = busBody;
        for (SceneObject* c : cubes) pc->sittingCubes.push_back(c);
        for (SceneObject* v : vehicles) pc->trafficVehicles.push_back(v);
        pc->doorOpenSound = doorSound;
        pc->thanxSound = voice;
        pc->gameplaySound = music;
        for (int i = 0; i < o.stations; ++i)
            pc->stationNames.push_back(assets.clip("station_" + std::to_string(i)));
    }

    // Starts the scene and runs the first frame, in which the controller starts.
    void start() {
        tw.start();
        tw.step();
        startFrame = tw.world().frameCount();
    }
    // Runs until `seconds` after the controller started.
    void runToPrepared(double seconds = 2.5) {
        // Counting whole frames avoids adding up fractions of a second: 2.5 s is 150 frames after
        // startFrame. If that frame has passed already, nothing runs.
        const auto target = startFrame + std::llround(seconds * 60.0);
        while (tw.world().frameCount() < target) tw.step();
    }

    // The bus's body enters a zone, reported to both sides as the physics pass does.
    void enter(SceneObject& zone) {
        // Only an Enter is sent, with no Exit to follow, and the bus itself does not move.
        auto* zc = zone.getComponent<engine::BoxCollider>();
        engine::dispatchTrigger(engine::TriggerEvent::Enter, *zc, *busCollider);
        engine::dispatchTrigger(engine::TriggerEvent::Enter, *busCollider, *zc);
    }
    // at() throws for a tag without a zone, so a misspelt tag fails the test and does not pass
    // quietly.
    void enter(const std::string& tag) { enter(*zones.at(tag)); }

    // An object's collider enters a trigger's volume.
    static void touch(SceneObject& trigger, SceneObject& body) {
        auto* tc = trigger.getComponent<engine::BoxCollider>();
        auto* bc = body.getComponent<engine::BoxCollider>();
        engine::dispatchTrigger(engine::TriggerEvent::Enter, *tc, *bc);
        engine::dispatchTrigger(engine::TriggerEvent::Enter, *bc, *tc);
    }

    engine::Animator& walkerAnimator(int slot) {
        return *walkers[static_cast<std::size_t>(slot)]->getComponent<engine::Animator>();
    }
    engine::PathMover& walkerMover(int slot) {
        return *walkers[static_cast<std::size_t>(slot)]->getComponent<engine::PathMover>();
    }

    // Gives the slots in rising order joined by commas, such as "0,1,4", or an empty text for
    // none, which a Timeline records as "shown=".
    std::string slotsWhere(const std::function<bool(int)>& pred) {
        std::string out;
        for (int i = 0; i < static_cast<int>(walkers.size()); ++i)
            if (pred(i)) out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }
    std::string shown() {
        return slotsWhere([&](int i) { return walkers[static_cast<std::size_t>(i)]->activeSelf(); });
    }
    // Tells who has been sent to board, not who is moving: a passenger who has arrived stays in
    // the list while the flag and approach are set, and being hidden makes no difference.
    std::string walking() {
        return slotsWhere(
            [&](int i) { return walkerAnimator(i).getBool("Walk") && walkerMover(i).approach; });
    }
    // Needs Walk cleared and approach off, so nobody can be in this list and in walking() at once.
    std::string alighting() {
        return slotsWhere([&](int i) {
            return walkerAnimator(i).getBool("WalkBack") && walkerAnimator(i).getBool("SittingExit") &&
                   !walkerAnimator(i).getBool("Walk") && walkerMover(i).reverse && !walkerMover(i).approach;
        });
    }
    // Both doors and the bus body must agree, with the opposite flags cleared. Any mixture, and
    // the state in which no flag is set, reads "as authored".
    std::string doors() {
        const bool open = doorFront->getBool("DoorOpen") && !doorFront->getBool("DoorClose") &&
                          doorBack->getBool("DoorOpen") && !doorBack->getBool("DoorClose") &&
                          busBody->getBool("Down") && !busBody->getBool("Up");
        const bool closed = !doorFront->getBool("DoorOpen") && doorFront->getBool("DoorClose") &&
                            !doorBack->getBool("DoorOpen") && doorBack->getBool("DoorClose") &&
                            !busBody->getBool("Down") && busBody->getBool("Up");
        return open ? "open" : closed ? "closed" : "as authored";
    }
    std::string camera() {
        if (otherCam->activeSelf() && !mainCam->activeSelf()) return "station";
        if (!otherCam->activeSelf() && mainCam->activeSelf()) return "driving";
        return "both or none";
    }
    std::string seats() {
        int on = 0;
        for (SceneObject* c : cubes) on += c->activeSelf();
        // None is tested first, so a rig without seat triggers reads "hidden" and not "shown".
        return on == 0 ? "hidden" : on == static_cast<int>(cubes.size()) ? "shown" : "mixed";
    }
    int logLinesContaining(const std::string& part) {
        int n = 0;
        for (const std::string& l : tw.log().lines()) n += l.find(part) != std::string::npos;
        return n;
    }
};

// What changes, frame by frame, from a reference frame on: each entry is the
// frame offset and "what=value" (or a sound: "door sound", "music on",
// "music off", "voice <clip>").
class Timeline {
  public:
    using Event = std::pair<long long, std::string>;

    // The probes reach the rig through this object, so a Timeline has to stay where it was built:
    // a copy would carry probes that still point to the original.
    explicit Timeline(Rig& rig) : rig_(rig) {
        probes_ = {
            {"held", [&] { return std::string(rig_.body->isKinematic() ? "yes" : "no"); }},
            {"doors", [&] { return rig_.doors(); }},
            {"camera", [&] { return rig_.camera(); }},
            {"seats", [&] { return rig_.seats(); }},
            {"shown", [&] { return rig_.shown(); }},
            {"walking", [&] { return rig_.walking(); }},
            {"alighting", [&] { return rig_.alighting(); }},
            {"gameplay panel", [&] { return std::string(rig_.gameplayPanel->activeSelf() ? "on" : "off"); }},
            {"complete panel", [&] { return std::string(rig_.completePanel->activeSelf() ? "on" : "off"); }},
            {"volume",
             [&] { return std::to_string(static_cast<int>(rig_.tw.world().listenerVolume() * 100)); }},
            {"clock",
             [&] {
                 // Number and stop flag share one entry, so changing both in the same frame gives
                 // a single event, such as "clock=2 stopped".
                 return std::to_string(game::Timer::GameOverChecker) +
                        (game::Timer::stop ? " stopped" : " running");
             }},
        };
        // The present state is the baseline, and sounds already played are skipped, so only what
        // happens from here on is recorded.
        for (auto& [name, probe] : probes_) last_[name] = probe();
        soundsSeen_ = rig_.tw.sound().events.size();
        zero_ = rig_.tw.world().frameCount();
    }

    // Records what the current frame changed.
    void sample() {
        const long long at = rig_.tw.world().frameCount() - zero_;
        for (auto& [name, probe] : probes_) {
            // States are compared between samples, so something that changes and changes back
            // within one frame leaves no event.
            std::string now = probe();
            if (now != last_[name]) events_.emplace_back(at, name + "=" + now);
            last_[name] = std::move(now);
        }
        const auto& sounds = rig_.tw.sound().events;
        // Reads on from where the last call stopped, so each sound is looked at once even if
        // several fall in one frame. Anything other than play on the music counts as "music off";
        // for the door and the voice only play is recorded.
        for (; soundsSeen_ < sounds.size(); ++soundsSeen_) {
            const auto& e = sounds[soundsSeen_];
            if (e.object == rig_.doorSound->object().path() && e.what == "play")
                events_.emplace_back(at, "door sound");
            else if (e.object == rig_.music->object().path())
                events_.emplace_back(at, e.what == "play" ? "music on" : "music off");
            else if (e.object == rig_.voice->object().path() && e.what == "play")
                events_.emplace_back(at, "voice " + e.clip);
        }
    }
    void run(double seconds) {
        const long long frames = std::llround(seconds * 60.0);
        for (long long i = 0; i < frames; ++i) {
            rig_.tw.step();
            sample();
        }
    }
    std::vector<Event> events(const std::vector<std::string>& only = {}) const {
        std::vector<Event> out;
        for (const Event& e : events_) {
            // A sound entry has no equals sign, so find() gives npos and the whole text is its
            // name: a filter needs "voice station_3" in full, but only "doors" for the doors.
            const std::string name = e.second.substr(0, e.second.find('='));
            if (only.empty() || std::find(only.begin(), only.end(), name) != only.end()) out.push_back(e);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    Rig& rig_;
    std::vector<std::pair<std::string, std::function<std::string()>>> probes_;
    std::map<std::string, std::string> last_;
    std::size_t soundsSeen_ = 0;
    long long zero_ = 0;
    std::vector<Event> events_;
};

// Seconds from the reference frame, plus whole frames, as a frame offset.
inline long long at(double seconds, int extraFrames = 0) {
    // at(15.7, 1) is 942 + 1 = 943. Rounding matters, since such a product can land just below the
    // whole number, and cutting it off would lose a frame.
    return std::llround(seconds * 60.0) + extraFrames;
}

// Puts expected lists in the order that events() uses: by frame, then by text. The list comes in
// by value, so the case's own copy is left as it is.
inline std::vector<Timeline::Event> sorted(std::vector<Timeline::Event> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace bus_rig
