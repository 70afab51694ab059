/*
 * Stops a car when something tagged Player or Traffic enters its zone and sets it going again from
 * timed sequences. The trigger callbacks and sequences reach the parent's PathMover through halt
 * and go, and heldForLight_ decides whether their speed is applied at once or parked in
 * speedAfterLight_ until holdForLight(false) applies it. setWheels obeys the same flag, so a wait
 * that ends during a red leaves both car and wheels still.
 */
#include "traffic/NewTraffic.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/scene/Describe.h"

namespace game {

// Looks at the direct parent alone, so a zone with no parent, or one nested deeper below the
// moving object, throws.
engine::PathMover& NewTraffic::mover() const {
    engine::SceneObject* root = object().parent();
    engine::PathMover* m = root ? root->getComponent<engine::PathMover>() : nullptr;
    if (!m) throw engine::GameError("no PathMover on the parent of '" + object().path() + "'");
    return *m;
}

void NewTraffic::halt() {
    if (heldForLight_)
        speedAfterLight_ = 0.0f;
    else
        mover().changeSpeed(0.0f);
}

void NewTraffic::go() {
    if (heldForLight_)
        speedAfterLight_ = 5.0f;
    else
        mover().changeSpeed(5.0f);
}

void NewTraffic::holdForLight(bool held) {
    // TrafficLight repeats its answer every frame. Without this return a second hold would save
    // the speed 0 that the first one set, and the car would stay put at green.
    if (held == heldForLight_) return;
    engine::PathMover& m = mover();
    if (held) {
        speedAfterLight_ = m.speed;
        m.changeSpeed(0.0f);
        setWheels(false);
        heldForLight_ = true;
    } else {
        // Cleared before setWheels, which keeps the wheels still while the flag is set. A car held
        // at speed 5 and then halted for the player has 0 parked here, so it stays standing when
        // released.
        heldForLight_ = false;
        m.changeSpeed(speedAfterLight_);
        setWheels(speedAfterLight_ > 0.0f);
    }
}

// Collected afresh every time, so wheels shown or hidden since the last stop
// count. A car held by another starts once per physics step, so this walks the
// wheels once and allocates nothing after the first time.
void NewTraffic::setWheels(bool spinning) {
    tyres.items().clear();
    gatherWheels(object(), spinning && !heldForLight_);
}

void NewTraffic::gatherWheels(engine::SceneObject& o, bool spinning) {
    RotateTyre* ownSpinner = nullptr;  // the one getComponent would find on this object
    for (const auto& c : o.components()) {
        if (auto* t = engine::componentAs<RotateTyre>(c.get())) {
            tyres.push_back(t);
            if (!ownSpinner) ownSpinner = t;
        }
    }
    if (ownSpinner) ownSpinner->setEnabled(spinning);
    // Hidden branches are skipped, so their spinners keep whatever state they had.
    for (engine::SceneObject* child : o.children())
        if (child->activeInHierarchy()) gatherWheels(*child, spinning);
}

void NewTraffic::onTriggerEnter(engine::BoxCollider& other) {
    const std::string& tag = other.object().tag();
    if (tag == "Player") {
        halt();
        setWheels(false);
        hornSound->play();
    } else if (tag == "Traffic") {
        halt();
        setWheels(false);
    }
}

void NewTraffic::onTriggerStay(engine::BoxCollider& other) {
    const std::string& tag = other.object().tag();
    if (tag == "Player")
        halt();
    else if (tag == "Traffic")
        start(waittoStartVehicle2());
}

void NewTraffic::onTriggerExit(engine::BoxCollider& other) {
    const std::string& tag = other.object().tag();
    if (tag == "Traffic" || tag == "Player") start(waittoStartVehicle());
}

engine::Sequence NewTraffic::waittoStartVehicle() {
    co_await engine::wait(4.0);
    go();
    setWheels(true);
}

engine::Sequence NewTraffic::waittoStartVehicle2() {
    co_await engine::wait(15.0);
    go();
    setWheels(true);
}

void NewTraffic::describe(engine::ClassBuilder<NewTraffic>& c) {
    c.field("hornSound", &NewTraffic::hornSound).field("tyres", &NewTraffic::tyres);
    c.sequence("waittoStartVehicle", &NewTraffic::waittoStartVehicle)
        .sequence("waittoStartVehicle2", &NewTraffic::waittoStartVehicle2);
}
REGISTER_CLASS(NewTraffic)

}  // namespace game
