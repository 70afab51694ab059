/*
 * Pins down which pairs of colliders raise trigger events, who hears them and on which step. A
 * table describes small scenes by a build function, actions to run before chosen frames and the
 * event summary expected from each listening object; one parameterised test plays each row. The
 * first step with an overlap gives an enter, later ones a stay, and the first step apart an exit.
 * Separate tests follow a walker, a sleeping body and a zone that switches itself off in its own
 * handler.
 */
#include <functional>
#include <utility>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Build = std::function<void(PhysicsWorld&)>;
using Action = std::pair<int, std::function<void(PhysicsWorld&)>>;  // before frame n

// Frames count from 0, and an action numbered n runs before step n, so its effect shows in that
// same step. Objects missing from the heard list are not checked.
struct RuleCase {
    const char* name;
    Build build;
    int frames;
    std::vector<Action> actions;
    std::vector<std::pair<const char*, const char*>> heard;  // object path -> summary of its events
};

// Throws on an unknown path, so a typing error in a row is reported with the path instead of
// ending in a null access.
SceneObject& at(PhysicsWorld& w, const char* path) {
    SceneObject* o = w.scene().find(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
}

// Half sizes are 2 and 0.5, so an unrotated box is clear of the zone once their centres are more
// than 2.5 m apart along an axis.
const Vec3 kZone{4.0f, 4.0f, 4.0f};
const Vec3 kBox{1.0f, 1.0f, 1.0f};

// Zone: a static trigger box at the origin, listening.
void staticZone(PhysicsWorld& w) {
    SceneObject& z = w.object("Zone");
    PhysicsWorld::box(z, kZone, true);
    PhysicsWorld::listen(z);
}
// Box: a 1 m box inside the zone, on a body of the given kind (or none), listening.
void boxInside(PhysicsWorld& w, int kind /* 0 static, 1 kinematic, 2 dynamic */, bool trigger = false,
               Vec3 position = Vec3(0.0f)) {
    SceneObject& b = w.object("Box", position);
    PhysicsWorld::box(b, kBox, trigger);
    // Gravity is off so that a dynamic box stays where the row puts it. Without a body the
    // collider counts as static.
    if (kind > 0) PhysicsWorld::body(b, kind == 1, /*gravity*/ false);
    PhysicsWorld::listen(b);
}

// The first rows show the rule for pairing: at least one of the two must be a trigger and at least
// one must belong to a body. An empty summary means that nothing was heard at all.
const RuleCase kCases[] = {
    {"static trigger x dynamic body",
     [](PhysicsWorld& w) {
         // Three steps with the overlap present from the start give one enter and two stays, on
         // both sides.
         staticZone(w);
         boxInside(w, 2);
     },
     3,
     {},
     {{"Zone", "enter Box, stay Box x2"}, {"Box", "enter Zone, stay Zone x2"}}},
    {"static trigger x kinematic body",
     [](PhysicsWorld& w) {
         staticZone(w);
         boxInside(w, 1);
     },
     3,
     {},
     {{"Zone", "enter Box, stay Box x2"}, {"Box", "enter Zone, stay Zone x2"}}},
    {"kinematic trigger x static collider",
     [](PhysicsWorld& w) {
         staticZone(w);
         // The body is added to the zone this time, which is enough to make a static box count.
         PhysicsWorld::body(at(w, "Zone"), true, false);
         boxInside(w, 0);
     },
     3,
     {},
     {{"Zone", "enter Box, stay Box x2"}, {"Box", "enter Zone, stay Zone x2"}}},
    {"kinematic trigger x kinematic body",
     [](PhysicsWorld& w) {
         staticZone(w);
         PhysicsWorld::body(at(w, "Zone"), true, false);
         boxInside(w, 1);
     },
     2,
     {},
     {{"Zone", "enter Box, stay Box"}, {"Box", "enter Zone, stay Zone"}}},
    {"dynamic trigger x static trigger",
     [](PhysicsWorld& w) {
         // Both colliders are triggers here, and they still hear each other because one of them
         // has a body.
         staticZone(w);
         boxInside(w, 2, /*trigger*/ true);
     },
     2,
     {},
     {{"Zone", "enter Box, stay Box"}, {"Box", "enter Zone, stay Zone"}}},
    {"static trigger x static collider: no events",
     [](PhysicsWorld& w) {
         // The same overlap as above, but neither side has a body, so it goes unreported.
         staticZone(w);
         boxInside(w, 0);
     },
     3,
     {},
     {{"Zone", ""}, {"Box", ""}}},
    {"static trigger x static trigger: no events",
     [](PhysicsWorld& w) {
         staticZone(w);
         boxInside(w, 0, true);
     },
     3,
     {},
     {{"Zone", ""}, {"Box", ""}}},
    {"kinematic x dynamic without a trigger: no events",
     [](PhysicsWorld& w) {
         // Called Zone so that the row can list it like the others, but its collider is solid.
         SceneObject& k = w.object("Zone");
         PhysicsWorld::box(k, kZone);
         PhysicsWorld::body(k, true, false);
         PhysicsWorld::listen(k);
         boxInside(w, 2);
     },
     3,
     {},
     {{"Zone", ""}, {"Box", ""}}},
    {"two colliders of one body: no events",
     [](PhysicsWorld& w) {
         // Three boxes overlap here, two on the object and one on its child. All belong to the
         // same body, so none of them may report another.
         SceneObject& b = w.object("Box");
         PhysicsWorld::box(b, kBox);
         PhysicsWorld::box(b, kZone, true);
         PhysicsWorld::body(b, true, false);
         PhysicsWorld::listen(b);
         SceneObject& child = w.object("Sensor", Vec3(0.0f), &b);
         PhysicsWorld::box(child, kZone, true);
         PhysicsWorld::listen(child);
     },
     3,
     {},
     {{"Box", ""}, {"Box/Sensor", ""}}},
    {"enter, stay on later steps, exit",
     [](PhysicsWorld& w) {
         // The box starts 10 m away: step 0 is silent, step 1 enters, 2 and 3 stay, 4 exits and 5
         // is silent again.
         staticZone(w);
         boxInside(w, 1, false, {10.0f, 0.0f, 0.0f});
     },
     6,
     {{1,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({0.0f, 0.0f, 0.0f});
       }},
      {4,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({10.0f, 0.0f, 0.0f});
       }}},
     {{"Zone", "enter Box, stay Box x2, exit Box"}, {"Box", "enter Zone, stay Zone x2, exit Zone"}}},
    {"deactivated inside: no exit",
     [](PhysicsWorld& w) {
         // Steps 0 to 2 give the enter and two stays. From step 3 the pair is dropped without an
         // exit, so a zone that counts its visitors cannot rely on hearing one.
         staticZone(w);
         boxInside(w, 1);
     },
     5,
     {{3, [](PhysicsWorld& w) { at(w, "Box").setActive(false); }}},
     {{"Zone", "enter Box, stay Box x2"}}},
    {"reactivated inside: a new enter",
     [](PhysicsWorld& w) {
         // The pair is forgotten while the box is inactive in steps 3 and 4, so step 5 begins
         // again with an enter and step 6 is its stay.
         staticZone(w);
         boxInside(w, 1);
     },
     7,
     {{3, [](PhysicsWorld& w) { at(w, "Box").setActive(false); }},
      {5, [](PhysicsWorld& w) { at(w, "Box").setActive(true); }}},
     {{"Zone", "enter Box, stay Box x2, enter Box, stay Box"},
      {"Box", "enter Zone, stay Zone x2, enter Zone, stay Zone"}}},
    {"collider disabled inside: no exit; enabled again: a new enter",
     [](PhysicsWorld& w) {
         // Only the collider goes; the object and its body stay active. The outcome matches
         // deactivation: silence in steps 2 and 3, then a new enter in step 4.
         staticZone(w);
         boxInside(w, 2);
     },
     5,
     {{2, [](PhysicsWorld& w) { at(w, "Box").getComponent<engine::BoxCollider>()->setEnabled(false); }},
      {4, [](PhysicsWorld& w) { at(w, "Box").getComponent<engine::BoxCollider>()->setEnabled(true); }}},
     {{"Zone", "enter Box, stay Box, enter Box"}, {"Box", "enter Zone, stay Zone, enter Zone"}}},
    {"zone deactivated inside: the body hears no exit",
     [](PhysicsWorld& w) {
         // The other way round: the zone goes away in step 2, and the box that remains is told
         // nothing.
         staticZone(w);
         boxInside(w, 1);
     },
     4,
     {{2, [](PhysicsWorld& w) { at(w, "Zone").setActive(false); }}},
     {{"Box", "enter Zone, stay Zone"}}},
    {"switching kinematic and back keeps the pair",
     [](PhysicsWorld& w) {
         // The switches before steps 2 and 3 must not look like a removal and a return, or the
         // zone would hear a second enter instead of three unbroken stays.
         staticZone(w);
         boxInside(w, 2);
     },
     4,
     {{2, [](PhysicsWorld& w) { at(w, "Box").getComponent<engine::Rigidbody>()->setKinematic(true); }},
      {3, [](PhysicsWorld& w) { at(w, "Box").getComponent<engine::Rigidbody>()->setKinematic(false); }}},
     {{"Zone", "enter Box, stay Box x3"}}},
    {"events reach the collider's object and its body's object",
     [](PhysicsWorld& w) {
         staticZone(w);
         // The car has a body but no collider; its bumper has the collider but no body. Both hear
         // the zone, while the zone is told of the bumper, the object that holds the collider.
         SceneObject& car = w.object("Car");
         PhysicsWorld::body(car, true, false);
         PhysicsWorld::listen(car);
         SceneObject& bumper = w.object("Bumper", {1.0f, 0.0f, 0.0f}, &car);
         PhysicsWorld::box(bumper, kBox);
         PhysicsWorld::listen(bumper);
     },
     2,
     {},
     {{"Zone", "enter Bumper, stay Bumper"},
      {"Car", "enter Zone, stay Zone"},
      {"Car/Bumper", "enter Zone, stay Zone"}}},
    {"a body's child trigger meets a static collider",
     [](PhysicsWorld& w) {
         boxInside(w, 0);
         SceneObject& car = w.object("Car", {1.5f, 0.0f, 0.0f});
         PhysicsWorld::body(car, true, false);
         PhysicsWorld::listen(car);
         SceneObject& sensor = w.object("Sensor", {0.0f, 0.0f, 0.0f}, &car);
         // The offset puts the sensor's centre at x = 1.5 - 0.5 = 1, so its near face lies at 0.5,
         // exactly on the face of the box. Faces that just meet count as a pair here.
         PhysicsWorld::box(sensor, kBox, true, {-0.5f, 0.0f, 0.0f});
         PhysicsWorld::listen(sensor);
     },
     2,
     {},
     {{"Box", "enter Sensor, stay Sensor"},
      {"Car", "enter Box, stay Box"},
      {"Car/Sensor", "enter Box, stay Box"}}},
    {"boxes that only come near do not pair",
     [](PhysicsWorld& w) {
         staticZone(w);
         // Rotated by 45 degrees its bounds reach into the zone's corner, the box does not.
         boxInside(w, 1, false, {2.75f, 0.0f, 2.75f});
         at(w, "Box").setEulerAngles({0.0f, 45.0f, 0.0f});
     },
     2,
     {},
     {{"Zone", ""}, {"Box", ""}}},
    {"a zone the game moves onto a body, and away",
     [](PhysicsWorld& w) {
         // The zone has no body of its own, so physics has to notice that a static collider was
         // moved. It enters in step 2, stays in 3 and exits in 4.
         boxInside(w, 1);
         SceneObject& z = w.object("Zone", {20.0f, 0.0f, 0.0f});
         PhysicsWorld::box(z, kZone, true);
         PhysicsWorld::listen(z);
     },
     5,
     {{2,
       [](PhysicsWorld& w) {
           at(w, "Zone").setPosition({0.0f, 0.0f, 0.0f});
       }},
      {4,
       [](PhysicsWorld& w) {
           at(w, "Zone").setPosition({20.0f, 0.0f, 0.0f});
       }}},
     {{"Zone", "enter Box, stay Box, exit Box"}}},
    {"a zone carried along by its parent object",
     [](PhysicsWorld& w) {
         boxInside(w, 1);
         // The zone's world position starts at 20 + 1 = 21 and becomes -1 + 1 = 0 when the holder
         // moves. Its local position does not change, so watching that alone would miss the move.
         SceneObject& holder = w.object("Holder", {20.0f, 0.0f, 0.0f});
         SceneObject& z = w.object("Zone", {1.0f, 0.0f, 0.0f}, &holder);
         PhysicsWorld::box(z, kZone, true);
         PhysicsWorld::listen(z);
     },
     4,
     {{2,
       [](PhysicsWorld& w) {
           at(w, "Holder").setPosition({-1.0f, 0.0f, 0.0f});
       }}},
     {{"Holder/Zone", "enter Box, stay Box"}}},
    {"a zone whose centre the game moves",
     [](PhysicsWorld& w) {
         boxInside(w, 1);
         SceneObject& z = w.object("Zone");
         // Here the object stays put and only the collider's centre moves. The action writes the
         // field directly, so the step itself has to pick up the new value.
         PhysicsWorld::box(z, kZone, true, {20.0f, 0.0f, 0.0f});
         PhysicsWorld::listen(z);
     },
     4,
     {{2, [](PhysicsWorld& w) { at(w, "Zone").getComponent<engine::BoxCollider>()->center = Vec3(0.0f); }}},
     {{"Zone", "enter Box, stay Box"}}},
    {"a body's trigger carried into a static box and out again",
     [](PhysicsWorld& w) {
         boxInside(w, 0);
         // The body sits on the parent and moves the child's trigger with it. At x = 0.5 the
         // sensor covers 0 to 1 and overlaps the static box, which ends at 0.5.
         SceneObject& car = w.object("Car", {20.0f, 0.0f, 0.0f});
         PhysicsWorld::body(car, true, false);
         SceneObject& sensor = w.object("Sensor", {0.0f, 0.0f, 0.0f}, &car);
         PhysicsWorld::box(sensor, kBox, true);
         PhysicsWorld::listen(sensor);
     },
     6,
     {{2,
       [](PhysicsWorld& w) {
           at(w, "Car").setPosition({0.5f, 0.0f, 0.0f});
       }},
      {4,
       [](PhysicsWorld& w) {
           at(w, "Car").setPosition({20.0f, 0.0f, 0.0f});
       }}},
     {{"Box", "enter Sensor, stay Sensor, exit Sensor"}, {"Car/Sensor", "enter Box, stay Box, exit Box"}}},
    {"a box sliding through a zone a metre a step: exit on the first step it is clear",
     [](PhysicsWorld& w) {
         staticZone(w);
         // Before step n the centre is at -5.25 + n. It first overlaps in step 3 at -2.25, stays
         // through step 7 at 1.75, which makes four stays, and is clear in step 8 at 2.75. The
         // quarter metre keeps each position away from the 2.5 m where faces only touch, and the
         // gap of 0.25 m must already give the exit.
         boxInside(w, 1, false, {-5.25f, 0.0f, 0.0f});
     },
     10,
     {{1,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({-4.25f, 0.0f, 0.0f});
       }},
      {2,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({-3.25f, 0.0f, 0.0f});
       }},
      {3,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({-2.25f, 0.0f, 0.0f});
       }},
      {4,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({-1.25f, 0.0f, 0.0f});
       }},
      {5,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({-0.25f, 0.0f, 0.0f});
       }},
      {6,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({0.75f, 0.0f, 0.0f});
       }},
      {7,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({1.75f, 0.0f, 0.0f});
       }},
      {8,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({2.75f, 0.0f, 0.0f});
       }},
      {9,
       [](PhysicsWorld& w) {
           at(w, "Box").setPosition({3.75f, 0.0f, 0.0f});
       }}},
     {{"Zone", "enter Box, stay Box x4, exit Box"}, {"Box", "enter Zone, stay Zone x4, exit Zone"}}},
};

class TriggerRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TriggerRules, InRealPhysics) {
    const RuleCase& c = GetParam();
    PhysicsWorld w;
    c.build(w);
    w.start();
    // Actions are applied before the step, and several for the same frame run in the order of the
    // table.
    for (int f = 0; f < c.frames; ++f) {
        for (const Action& a : c.actions)
            if (a.first == f) a.second(w);
        w.step();
    }
    for (const auto& [path, want] : c.heard) {
        SceneObject& o = at(w, path);
        // A listed object must have been given a TriggerLog by the build function, since the
        // pointer is used unchecked.
        EXPECT_EQ(summary(o.getComponent<TriggerLog>()->events), want) << "heard by " << path;
    }
}

// Turns the row's name into one GoogleTest accepts; two names that differ only in punctuation
// would collide.
INSTANTIATE_TEST_SUITE_P(Pairing, TriggerRules, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(Triggers, WalkingFigureOnAPathEntersAStaticZone) {
    PhysicsWorld w;
    w.ground();
    SceneObject& zone = w.object("SeatZone", {0.0f, 1.0f, 10.0f});
    PhysicsWorld::box(zone, {2.0f, 2.0f, 2.0f}, true);
    TriggerLog& zoneLog = PhysicsWorld::listen(zone);

    SceneObject& path = w.object("Path");
    auto& points = path.addComponent<engine::Path>();
    points.points = {{0.0f, 0.9f, 0.0f}, {0.0f, 0.9f, 20.0f}};
    SceneObject& figure = w.object("Figure", {0.0f, 0.9f, 0.0f});
    PhysicsWorld::box(figure, {0.5f, 1.8f, 0.5f});
    PhysicsWorld::body(figure, true);
    TriggerLog& figureLog = PhysicsWorld::listen(figure);
    auto& mover = figure.addComponent<engine::PathMover>();
    mover.path = &points;
    mover.speed = 2.0f;
    w.start();
    mover.startMoving();

    // At 2 m/s its front (z + 0.25) reaches the zone (z = 9) after 4.375 s.
    w.advance(4.3);
    EXPECT_EQ(zoneLog.count("enter Figure"), 0);
    // At 4.3 s the front was at z = 8.85, still short of the zone; at 4.5 s it is at 9.25.
    w.advance(0.2);
    // Expects one enter followed by nothing but stays, whatever the exact number of steps inside.
    EXPECT_EQ(summary(zoneLog.events),
              "enter Figure, stay Figure x" + std::to_string(zoneLog.events.size() - 1));
    EXPECT_EQ(figureLog.count("enter SeatZone"), 1);
    // The back leaves the zone's far side at z = 11 once the centre is at 11.25, after about 5.6 s
    // of walking, so the exit falls well within this stretch.
    w.advance(6.0);
    EXPECT_EQ(zoneLog.count("enter Figure"), 1);
    EXPECT_EQ(zoneLog.count("exit Figure"), 1);
    EXPECT_EQ(figureLog.events.back(), "exit SeatZone");
}

TEST(Triggers, FallingBodyEntersAZoneOnTheGroundAndStaysWhileItSleeps) {
    PhysicsWorld w;
    w.ground();
    SceneObject& zone = w.object("DropZone", {0.0f, 1.0f, 0.0f});
    PhysicsWorld::box(zone, {3.0f, 2.0f, 3.0f}, true);
    TriggerLog& log = PhysicsWorld::listen(zone);
    SceneObject& rock = w.object("Rock", {0.0f, 5.0f, 0.0f});
    PhysicsWorld::box(rock, {1.0f, 1.0f, 1.0f});
    PhysicsWorld::body(rock, false, true, 50.0f);
    w.start();
    // The rock's underside drops from 4.5 to the zone's top at 2 in about 0.7 s, so the enter
    // falls within this second.
    w.advance(1.0);
    EXPECT_EQ(log.count("enter Rock"), 1);
    const std::size_t before = log.events.size();
    w.advance(5.0);  // long enough for Bullet to put the rock to sleep
    EXPECT_NEAR(rock.position().y, 0.5f, 0.05f);
    // Five seconds at 60 steps each are 300 stays, so a sleeping body must not interrupt them.
    EXPECT_EQ(log.events.size() - before, 300u);
    EXPECT_EQ(log.count("exit Rock"), 0);
}

// A behaviour that switches its own zone off on entry, as station zones do.
class OneShotZone : public TriggerLog {
  public:
    void onTriggerEnter(engine::BoxCollider& other) override {
        // Records the event first, then switches the object off while the step's events are still
        // being delivered.
        TriggerLog::onTriggerEnter(other);
        object().setActive(false);
    }
};

TEST(Triggers, ZoneSwitchedOffByItsEnterHandlerFiresOnceAndTheOtherSideStillHearsIt) {
    PhysicsWorld w;
    SceneObject& zone = w.object("Pickup");
    // Zone and bus overlap from the first step. The bus is kinematic, so it stays in place without
    // any ground below.
    PhysicsWorld::box(zone, kZone, true);
    auto& zoneLog = zone.addComponent<OneShotZone>();
    SceneObject& bus = w.object("Bus");
    PhysicsWorld::box(bus, kBox);
    PhysicsWorld::body(bus, true);
    TriggerLog& busLog = PhysicsWorld::listen(bus);
    w.start();
    // The first step raises the enter; the other four would reveal a repeated enter, a stay or a
    // late exit.
    w.step(5);
    // The zone hears first and goes inactive; the bus still hears the entry of that
    // step, and nothing after it: no stay, no exit.
    EXPECT_EQ(summary(zoneLog.events), "enter Bus");
    EXPECT_EQ(summary(busLog.events), "enter Pickup");
    EXPECT_FALSE(zone.activeSelf());
}

}  // namespace
}  // namespace physics_test
