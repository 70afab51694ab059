#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace tools {

// The state a test or a developer looks at, as JSON: the loaded scene's tree
// (activation, local and world transforms, every component's registered
// fields), the global settings, the shared material colours, and every static
// field of every class.
nlohmann::ordered_json dumpState(engine::World& world);
nlohmann::ordered_json dumpObject(const engine::SceneObject& object);

}  // namespace tools
