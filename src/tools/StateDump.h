#pragma once

#include <cstdint>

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

// A digest of the same state, cheap enough to take every frame: two runs whose
// digests agree frame by frame went through the same states.
std::uint64_t stateHash(engine::World& world);

}  // namespace tools
