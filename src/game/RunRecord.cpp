/*
 * Follows one play of a level by looking at the scene after each frame and filling in a RunRecord.
 * RunTracker::observe drives it all: a new scene count makes begin reset the state and look up the
 * objects to watch, and later calls refresh the clock, hits, driving, coins, stops and lights. The
 * first outcome other than Playing freezes the record and goes to the listeners, after which
 * nothing changes until another scene starts. The raw pointers kept here belong to the run's
 * scene, so begin has to replace them before anything reads them in a new one.
 */
#include "game/RunRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Widgets.h"
#include "flow/GamePlayManager.h"
#include "flow/Timer.h"
#include "freedrive/Coundowntimer.h"
#include "freedrive/coin.h"
#include "freedrive/finish.h"
#include "game/LevelStart.h"
#include "game/StationHold.h"
#include "menus/LevelSelection.h"
#include "menus/MenuManager.h"
#include "menus/RotateBus.h"
#include "passengers/PassengerSitting.h"
#include "traffic/NewTraffic.h"
#include "traffic/TrafficLight.h"

namespace game {
namespace {

template <class T>
T* firstInScene(const engine::Scene& scene) {
    for (const auto& o : scene.objects())
        if (T* c = o->getComponent<T>()) return c;
    return nullptr;
}

bool shown(const engine::SceneObject* o) {
    return o && o->activeInHierarchy();
}

// Reads the leading digits and stops at the first other character, so "3/8" gives 3. Empty text,
// text that starts with a letter and a number too big for an int all give 0.
int number(const std::string& text) {
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::string textOf(const engine::SceneObject* o) {
    const auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string();
}

// substr shortens the count to what is there, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Climbs the parents because a contact may name a part of a vehicle while the behaviour sits on
// its root.
bool isTraffic(const engine::SceneObject* o) {
    for (; o; o = o->parent())
        if (o->getComponent<NewTraffic>()) return true;
    return false;
}

// An object counts as within itself; a null ancestor matches nothing, as the loop stops before
// comparing null.
bool within(const engine::SceneObject& o, const engine::SceneObject* ancestor) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// Slower touches are the vehicle resting against something, not a collision.
constexpr float kHitSpeed = 0.3f;
// A hit on the same object within this long is the same collision going on.
constexpr double kSameHitSeconds = 1.0;
// How quickly the measured accelerations follow the vehicle, in seconds:
// long enough to ride over a bump in the road, short enough for a real brake.
constexpr float kSmoothing = 0.2f;
// Faster changes than this are a crash or the vehicle put back on the road, not driving.
constexpr float kMostAcceleration = 15.0f;
// Under this the bus is manoeuvring, too slow for anyone aboard to be thrown.
constexpr float kComfortSpeed = 2.0f;

}  // namespace

// The traffic flag is tested first and beats the name. The rest goes by case-sensitive prefix, so
// "Kerb_03" is a kerb and "kerb_03" a building. Ground matters most to get right, since
// countContacts drops those touches altogether.
HitKind hitKindOf(std::string_view name, bool traffic) {
    if (traffic || startsWith(name, "Parked Car") || startsWith(name, "TrafficCar")) return HitKind::Traffic;
    if (startsWith(name, "Ground") || startsWith(name, "Terrain") || startsWith(name, "Road"))
        return HitKind::Ground;
    for (const std::string_view edge : {"Kerb", "Curb", "Barrier", "Fence", "Cone", "Hay Bale", "Ramp"})
        if (startsWith(name, edge)) return HitKind::Kerb;
    // Everything else solid by the road: buildings and the street's furniture.
    return HitKind::Building;
}

std::string_view outcomeText(const RunRecord& run) {
    switch (run.outcome) {
        case RunOutcome::Playing:
            return "still running";
        case RunOutcome::Completed:
            return "completed";
        case RunOutcome::TimeUp:
            return "the time is up";
        case RunOutcome::Failed:
            // A bus level fails only on the trigger under its whole map.
            return run.mode == RunMode::Bus ? "the bus was lost" : "a failure zone";
    }
    return "?";
}

// Runs for every new scene. One that is neither the bus level nor free drive leaves the mode at
// None, and observe then does nothing until the next scene. The listeners are kept across runs.
void RunTracker::begin(engine::World& world) {
    const engine::Scene& scene = world.scene();
    scene_ = world.scenesStarted();
    run_ = {};
    manager_ = nullptr;
    timer_ = nullptr;
    countdown_ = nullptr;
    freeComplete_ = freeFailed_ = freeTimeOver_ = gates_ = nullptr;
    lights_.clear();
    finishLines_.clear();
    for (const auto& o : scene.objects())
        if (const auto* light = o->getComponent<TrafficLight>()) lights_.push_back(light);
    if (scene.name() == kBusLevelScene) {
        run_.mode = RunMode::Bus;
        run_.level = MenuManager::levelNumber;
        run_.vehicle = MenuManager::carSelected;
        manager_ = firstInScene<GamePlayManager>(scene);
        timer_ = firstInScene<Timer>(scene);
    } else if (scene.name() == kFreeDriveScene) {
        run_.mode = RunMode::FreeDrive;
        run_.level = LevelSelection::levelnumber;
        run_.vehicle = RotateBus::selectedCar;
        countdown_ = firstInScene<Coundowntimer>(scene);
        // For level 3 this looks up "Levels/Level 3/Level Complete". The panel's parent serves
        // below as the root of the level, so without the panel no coins or finish lines are
        // gathered.
        freeComplete_ = scene.find("Levels/Level " + std::to_string(run_.level) + "/Level Complete");
        freeFailed_ = scene.find("Level Failed");
        freeTimeOver_ = scene.find("Time Over");
        gates_ = scene.find("HUD/Gates/Passed");
    }
    run_.startedAt = world.time();
    // The preference holds a running total, so the run's own coins are the difference: 120 now and
    // 150 later make 30.
    coinsAtStart_ = world.prefs().getInt("TotalCoins");

    player_ = nullptr;
    seated_.clear();
    moved_ = inBrake_ = inTurn_ = held_ = false;
    speed_ = braking_ = turning_ = 0.0f;
    lastHits_.clear();
    const engine::SceneObject* level = freeComplete_ ? freeComplete_->parent() : nullptr;
    for (const auto& o : scene.objects()) {
        // One figure can be listed by several behaviours; it is kept once so that passengersAboard
        // does not count it twice.
        if (const auto* sitting = o->getComponent<PassengerSitting>())
            for (int i = 0; i < sitting->passengers.size(); ++i)
                if (const engine::SceneObject* p = sitting->passengers[i].get();
                    p && std::find(seated_.begin(), seated_.end(), p) == seated_.end())
                    seated_.push_back(p);
        if (level && o->getComponent<coin>() && within(*o, level)) run_.coinsOnLevel += coin::kWorth;
        if (const auto* line = o->getComponent<finish>(); line && level && within(*o, level))
            finishLines_.push_back(line);
    }
    // The route leaves out stops whose parent is inactive, so the gates of levels switched off are
    // not added.
    if (run_.mode == RunMode::FreeDrive)
        for (const Stop& stop : route_.read(scene).stops)
            run_.gatesOnLevel += stop.kind == StopKind::Gate ? 1 : 0;
    // Contacts of the scene before this run are not this run's.
    if (world.physics()) world.physics()->takeContacts();
}

// A figure counts as aboard while it is active in the hierarchy, so this changes as the seats are
// shown and hidden.
int RunTracker::passengersAboard() const {
    int n = 0;
    for (const engine::SceneObject* p : seated_) n += p->activeInHierarchy() ? 1 : 0;
    return n;
}

// Counts each new collision of the player's vehicle under its kind. The contacts are taken before
// the player is checked, so those of frames without a vehicle are not charged to a later one.
void RunTracker::countContacts(engine::World& world) {
    if (!world.physics()) return;
    const std::vector<engine::SolidContact> contacts = world.physics()->takeContacts();
    if (!player_) return;
    const double now = world.time();
    for (const engine::SolidContact& c : contacts) {
        // The vehicle can be on either side of a contact; one between two other objects gives null
        // and is skipped.
        const engine::SceneObject* other = c.body == player_    ? c.other
                                           : c.other == player_ ? c.body
                                                                : nullptr;
        if (!other || c.speed < kHitSpeed) continue;
        const HitKind kind = hitKindOf(other->name(), isTraffic(other));
        if (kind == HitKind::Ground) continue;
        auto last =
            std::find_if(lastHits_.begin(), lastHits_.end(), [&](const auto& h) { return h.first == other; });
        // The time is renewed even for a touch that is not counted, so the window slides. Touches
        // at 0.0, 0.8 and 1.6 s are one collision, and one at 2.7 s, 1.1 s after the last, is a
        // second.
        if (last != lastHits_.end()) {
            const bool same = now - last->second < kSameHitSeconds;
            last->second = now;
            if (same) continue;
        } else {
            lastHits_.push_back({other, now});
        }
        (kind == HitKind::Traffic ? run_.trafficHits
         : kind == HitKind::Kerb  ? run_.kerbHits
                                  : run_.buildingHits)++;
    }
}

// Finds the vehicle, judges the doors at the first station, then turns the change in speed since
// the last frame into smoothed braking and turning. Each early return leaves the brake and turn
// episodes as they were.
void RunTracker::watchDriving(engine::World& world) {
    engine::SceneObject* shown = nullptr;
    if (player_ && player_->activeInHierarchy() && player_->tag() == "Player") shown = player_;
    if (!shown)
        if (engine::SceneObject* o = world.scene().findWithTag("Player");
            o && o->activeInHierarchy() && o->getComponent<engine::Rigidbody>())
            shown = o;
    // A different vehicle starts without a previous speed; otherwise the gap between the two
    // speeds would read as braking.
    if (shown != player_) moved_ = false;
    player_ = shown;
    if (!player_) return;
    const auto* body = player_->getComponent<engine::Rigidbody>();
    const bool held = body->isKinematic();

    // Acts only on the frame the hold begins. speed_ still has the pace of the last frame here,
    // because it is set to zero further down. If the first pick-up is not served yet, firstStop
    // stays NotReached and a later hold can still decide it.
    if (held && !held_ && run_.mode == RunMode::Bus && run_.firstStop == FirstStop::NotReached) {
        // The first hold at the first station: the doors open now.
        const Route& route = route_.read(world.scene());
        const auto first = std::find_if(route.stops.begin(), route.stops.end(),
                                        [](const Stop& s) { return s.kind == StopKind::PickUp; });
        if (first != route.stops.end() && first->served) {
            const bool inZone =
                speed_ <= kDoorSpeed && outside(first->footprint, player_->position()) <= kDoorReach;
            run_.firstStop = inZone ? FirstStop::InZone : FirstStop::OutsideZone;
        }
    }
    held_ = held;

    const float dt = world.deltaTime();
    const glm::vec2 v(body->velocity.x, body->velocity.z);
    const float speed = glm::length(v);
    // A frame without elapsed time would divide by zero below, so it keeps the old speed and
    // waits. A hold clears the speed, and the first frame after it only sets a new starting point.
    if (held || dt <= 0.0f) {
        // A held bus stands: what it did before the hold is over.
        if (held) moved_ = false;
        speed_ = held ? 0.0f : speed_;
        return;
    }
    if (!moved_) {
        moved_ = true;
        speed_ = speed;
        braking_ = turning_ = 0.0f;
        return;
    }
    // Positive means slowing: from 10 to 9.9 m/s in 0.02 s is 5 m/s^2. Sideways acceleration is
    // yaw rate times speed, so 0.4 rad/s at 10 m/s is 4 m/s^2.
    const float braking = (speed_ - speed) / dt;
    const float turning = std::abs(body->angularVelocity.y) * speed;
    speed_ = speed;
    // Going from 10 m/s to 0 in 0.02 s would read as 500 m/s^2. Such a jump, in either direction,
    // is dropped and the smoothed braking restarts at zero, so it cannot pass for a hard brake in
    // the frames that follow.
    if (std::abs(braking) > kMostAcceleration) {
        braking_ = 0.0f;
        return;
    }
    // A frame of 0.02 s closes a tenth of the gap to the new value. The cap at 1 keeps a frame
    // longer than the smoothing time from overshooting it.
    const float k = std::min(1.0f, dt / kSmoothing);
    braking_ += (braking - braking_) * k;
    turning_ += (std::min(turning, kMostAcceleration) - turning_) * k;
    const bool aboard = speed >= kComfortSpeed && passengersAboard() > 0;
    // Each counts once, from when it crosses the line until it has eased well off again.
    auto episode = [aboard](float value, float line, bool& under, int& count) {
        // A hard brake starts at 4 and is over below 2.8, so a value wavering around the line
        // counts once. One that starts with nobody aboard, or below the comfort speed, is still
        // marked as under way and is not counted later on.
        if (!under && value >= line) {
            under = true;
            if (aboard) ++count;
        } else if (under && value < line * 0.7f) {
            under = false;
        }
    };
    episode(braking_, kHardBrake, inBrake_, run_.hardBrakes);
    episode(turning_, kSharpTurn, inTurn_, run_.sharpTurns);
}

// The order decides when several signs show at once: completion comes first, and on a bus level
// time up beats failure while in free drive failure beats time up. Panels the scene lacks are null
// and count as not shown.
RunOutcome RunTracker::outcomeNow() const {
    if (run_.mode == RunMode::Bus) {
        if (Timer::GameOverChecker == 2) return RunOutcome::Completed;
        // The signal lasts one frame; the time-up panel stays.
        if (Timer::GameOverChecker == 1 || (timer_ && shown(timer_->gameOverPanel.get())))
            return RunOutcome::TimeUp;
        if (manager_ && shown(manager_->failPanel.get())) return RunOutcome::Failed;
        return RunOutcome::Playing;
    }
    if (shown(freeComplete_)) return RunOutcome::Completed;
    if (shown(freeFailed_)) return RunOutcome::Failed;
    if (shown(freeTimeOver_)) return RunOutcome::TimeUp;
    return RunOutcome::Playing;
}

// True between the finish line's celebration and the frame in which observe records an outcome.
bool RunTracker::finishing() const {
    if (run_.mode != RunMode::FreeDrive || run_.ended()) return false;
    return std::any_of(finishLines_.begin(), finishLines_.end(), [](const finish* line) {
        return line->celebration && line->celebration->activeInHierarchy();
    });
}

// The free drive clock is read back from its two labels. "1" and "30" give 90; with negative
// minutes the seconds are subtracted too, so "-1" and "5" give -65. Without any clock the answer
// is 0.
int RunTracker::clockNow() const {
    if (timer_) return timer_->TimeCounter;
    if (countdown_) {
        const int minutes = countdown_->minustes ? number(countdown_->minustes->text) : 0;
        const int seconds = countdown_->seconds ? number(countdown_->seconds->text) : 0;
        return minutes * 60 + (minutes < 0 ? -seconds : seconds);
    }
    return 0;
}

void RunTracker::observe(engine::World& world) {
    if (!world.hasScene()) return;
    if (world.scenesStarted() != scene_) begin(world);
    if (run_.mode == RunMode::None || run_.ended()) return;
    const RunOutcome outcome = outcomeNow();
    // A completion stops the level clock by putting it below zero: the clock
    // as the player last saw it is the time left.
    if (const int clock = clockNow(); outcome != RunOutcome::Completed || clock >= 0)
        run_.clockSeconds = clock;
    // Starts at 0 and only rises, so a clock first seen at 0 and then at 90 and 89 gives 90.
    run_.clockStart = std::max(run_.clockStart, run_.clockSeconds);
    // Contacts are counted before watchDriving looks for the vehicle again, so they are matched
    // against the one known from the previous call.
    countContacts(world);
    watchDriving(world);
    run_.coins = world.prefs().getInt("TotalCoins") - coinsAtStart_;
    // The gate label exists only for free drive; when there is none, the served stops of the route
    // are counted instead.
    if (gates_) {
        run_.stopsServed = number(textOf(gates_));
    } else {
        int served = 0;
        for (const Stop& stop : route_.read(world.scene()).stops) served += stop.served ? 1 : 0;
        run_.stopsServed = served;
    }
    // Only the level in play counts.
    int red = 0;
    // Added up afresh each frame from the lights' own counters, so a light that is switched off
    // drops out of the total.
    for (const TrafficLight* light : lights_)
        if (light->object().activeInHierarchy()) red += light->redLightsRun;
    run_.redLightsRun = red;
    // Set after the figures above, so the frame that ends the run still adds its own hits, coins
    // and stops before the listeners see the record. From then on the check near the top returns
    // early, which is why they are told once.
    run_.outcome = outcome;
    if (!run_.ended()) return;
    run_.endedAt = world.time();
    for (const Listener& l : listeners_) l(run_);
}

}  // namespace game
