/*
 * Records each call as the label, a space and what ran, so several probes in one test can be told
 * apart and the exact order compared. Scene files, button bindings and delayed calls reach its
 * fields and operations by the names given in describe.
 */
#pragma once

// A behaviour that writes every lifecycle call into a shared journal, and can
// run a scripted sequence; registered so scene files can place it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Describe.h"

namespace probe {

// Inline, so the source files that include this header share one journal. Entries stay until a
// test clears them, even when its world is gone.
inline std::vector<std::string> journal;

class Probe : public engine::Behaviour {
  public:
    std::string label = "probe";
    int number = 0;
    float speed = 0.0f;
    bool flag = false;
    engine::Ref<engine::SceneObject> target;
    engine::Array<engine::Ref<engine::SceneObject>> targets;
    engine::Ref<engine::Material> material;
    std::function<void(Probe&)> onUpdate;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void update() override {
        note("update");
        // Calling an empty std::function would throw, and most probes have no script.
        if (onUpdate) onUpdate(*this);
    }
    void onTriggerEnter(engine::BoxCollider& other) override { note("enter " + other.object().name()); }

    void Ping() { note("Ping"); }
    void Count(int n) { note("Count " + std::to_string(n)); }
    // With target unset this fails on purpose, which lets a test see how a failing operation is
    // reported.
    void UseTarget() { target->setActive(false); }

    // Steps at 0, then after 1 s, then after 0.5 s more.
    engine::Sequence Steps() {
        note("step 0");
        co_await engine::wait(1.0);
        note("step 1");
        co_await engine::wait(0.5);
        note("step 2");
    }

    void note(const std::string& what) { journal.push_back(label + " " + what); }

    static void describe(engine::ClassBuilder<Probe>& c) {
        c.field("label", &Probe::label)
            .field("number", &Probe::number)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("target", &Probe::target)
            .field("targets", &Probe::targets)
            .field("material", &Probe::material)
            .op("Ping", &Probe::Ping)
            .op("Count", &Probe::Count)
            .op("UseTarget", &Probe::UseTarget)
            .sequence("Steps", &Probe::Steps)
            .staticField("shared", &Probe::shared, 7);
    }
    // The same 7 is given in describe as the value resetStatics puts back, so change both
    // together.
    static inline int shared = 7;
};

}  // namespace probe
