/*
 * Builds small free-drive scenes in a test world and sends trigger events into them without moving
 * anything. A test creates zones, bodies, texts and sounds with the make functions, starts the
 * world, and then calls enter, stay or leave to act as the physics pass. Results are read directly
 * or by comparing two snapshots, and a separate helper checks a class's registered names against
 * expected lists.
 */
#pragma once

// Shared pieces of the free-drive tests: bodies that drive into zones, the
// trigger entry the physics pass would deliver, and a picture of the scene's
// observable state for "nothing happened" checks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Triggers.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Widgets.h"
#include "support/TestWorld.h"

namespace fd {

using engine::BoxCollider;
using engine::SceneObject;
using testing_support::TestWorld;

// A vehicle-like body: a simulated rigid body and a box collider, tagged.
inline BoxCollider& makeBody(TestWorld& tw, const std::string& name, const std::string& tag,
                             SceneObject* parent = nullptr) {
    SceneObject& o = tw.make(name, parent);
    o.setTag(tag);
    tw.add<engine::Rigidbody>(o);
    return tw.add<BoxCollider>(o);
}

// The trigger flag is what sets a zone apart from a plain box. It gets no rigid body and no tag.
inline BoxCollider& makeZone(TestWorld& tw, const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = tw.make(name, parent);
    BoxCollider& box = tw.add<BoxCollider>(o);
    box.isTrigger = true;
    return box;
}

// The default "--" is something a countdown would not write, so a text that was never touched can
// be recognised.
inline engine::Text& makeText(TestWorld& tw, const std::string& name, const std::string& shown = "--") {
    engine::Text& t = tw.add<engine::Text>(tw.make(name));
    t.text = shown;
    return t;
}

inline engine::AudioSource& makeSound(TestWorld& tw, const std::string& name) {
    return tw.add<engine::AudioSource>(tw.make(name));
}

inline SceneObject& makeInactive(TestWorld& tw, const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = tw.make(name, parent);
    o.setActive(false);
    return o;
}

// Both sides of one trigger entry, as the physics pass delivers them.
inline void enter(BoxCollider& zone, BoxCollider& body) {
    // Both orders are sent, zone first, so a behaviour on either object gets the event with the
    // other collider as its partner.
    engine::dispatchTrigger(engine::TriggerEvent::Enter, zone, body);
    engine::dispatchTrigger(engine::TriggerEvent::Enter, body, zone);
}
inline void stay(BoxCollider& zone, BoxCollider& body) {
    engine::dispatchTrigger(engine::TriggerEvent::Stay, zone, body);
    engine::dispatchTrigger(engine::TriggerEvent::Stay, body, zone);
}
inline void leave(BoxCollider& zone, BoxCollider& body) {
    engine::dispatchTrigger(engine::TriggerEvent::Exit, zone, body);
    engine::dispatchTrigger(engine::TriggerEvent::Exit, body, zone);
}

// Everything a free-drive behaviour can change, gathered for comparison.
struct Snapshot {
    // Keyed by full path, so equal names under different parents stay apart. Objects with the same
    // path would share one entry, so compared scenes need distinct paths.
    std::map<std::string, bool> active;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> kinematic;
    std::map<std::string, int> plays;
    std::map<std::string, int, std::less<>> prefs;
    // Just the number of lines: a new warning shows up as a difference, whatever its text.
    std::size_t logLines = 0;
    float timeScale = 0.0f;
    float volume = 0.0f;
    // Compares all members, floats exactly, so a new member joins the comparison by itself but
    // must also be filled in snapshot().
    bool operator==(const Snapshot&) const = default;
};

// Objects without a given component get no entry in its map, so adding or removing a component
// counts as a change, as does creating or destroying an object.
inline Snapshot snapshot(TestWorld& tw) {
    Snapshot s;
    for (const auto& o : tw.world().scene().objects()) {
        s.active[o->path()] = o->activeSelf();
        if (auto* t = o->getComponent<engine::Text>()) s.texts[o->path()] = t->text;
        if (auto* b = o->getComponent<engine::Rigidbody>()) s.kinematic[o->path()] = b->isKinematic();
        if (auto* a = o->getComponent<engine::AudioSource>()) s.plays[o->path()] = a->timesPlayed();
    }
    s.prefs = tw.prefs().values();
    s.logLines = tw.log().lines().size();
    s.timeScale = tw.world().timeScale();
    s.volume = tw.world().listenerVolume();
    return s;
}

// Lists the names of one kind in registration order: 0 fields, 1 operations, 2 sequences, 3
// statics. Any other value gives an empty list.
inline std::vector<std::string> names(const engine::ClassInfo& info, int what) {
    std::vector<std::string> out;
    if (what == 0)
        for (auto& f : info.fields) out.push_back(f.name);
    if (what == 1)
        for (auto& o : info.operations) out.push_back(o.name);
    if (what == 2)
        for (auto& q : info.sequences) out.push_back(q.name);
    if (what == 3)
        for (auto& st : info.statics) out.push_back(st.name);
    return out;
}

// The registered names of a class, as scenes and buttons use them.
struct Described {
    std::string cls;
    std::vector<std::string> fields, ops, sequences, statics;
};

// Whole lists are compared, so an extra, missing or reordered name fails. An unknown class ends
// this function early, before info is used, but the calling test goes on.
inline void expectDescribed(const Described& d) {
    const engine::ClassInfo* info = engine::Registry::instance().find(d.cls);
    ASSERT_NE(info, nullptr) << d.cls;
    EXPECT_EQ(names(*info, 0), d.fields) << d.cls;
    EXPECT_EQ(names(*info, 1), d.ops) << d.cls;
    EXPECT_EQ(names(*info, 2), d.sequences) << d.cls;
    EXPECT_EQ(names(*info, 3), d.statics) << d.cls;
}

}  // namespace fd
