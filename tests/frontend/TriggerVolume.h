#pragma once

// A trigger volume like a station zone's or a gate's: 6 m wide, 3 m high,
// 12 m long, standing on the ground at `at`.
#include <string>

#include "engine/physics/Collider.h"
#include "support/TestWorld.h"

namespace frontend_testing {

inline engine::SceneObject& triggerVolume(testing_support::TestWorld& tw, const std::string& name,
                                          const std::string& tag, glm::vec3 at, bool trigger = true) {
    engine::SceneObject& o = tw.make(name);
    o.setTag(tag);
    o.setPosition(at);
    auto& c = tw.add<engine::BoxCollider>(o);
    c.size = {6, 3, 12};
    c.center = {0, 1.5f, 0};
    c.isTrigger = trigger;
    return o;
}

}  // namespace frontend_testing
