#pragma once

// Checks on a loaded scene that a crash would never show: values taken as
// written, or refused.
#include <nlohmann/json.hpp>

namespace engine {
class SceneObject;
}

namespace fuzzing {

// A whole number written for a whole-number field reads back as that number:
// a value the field cannot hold must be refused, never wrapped into another.
// `written` is the object's JSON; instances of prefabs are left out.
void checkWholeNumbers(const nlohmann::json& written, const engine::SceneObject& o);

// JSON holds no infinity: one in a loaded transform or field is a number too
// big for its float, which must be refused.
void checkFinite(const engine::SceneObject& o);

}  // namespace fuzzing
