#pragma once

// A model as the asset store keeps it: a tree of named nodes whose pieces are
// meshes and materials of the store. Read from glTF 2.0 files; nothing here
// knows about drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/AssetHandle.h"
#include "engine/scene/Mesh.h"

namespace engine {

class Assets;

struct ModelPart {
    MeshHandle mesh;
    MaterialHandle material;
    // Drawn in the scene's own paint instead of `material`: the model's
    // material is named "Paint".
    bool paint = false;
    // The look of a lamp while it is on: the file's material of the same name
    // with "_On" after it; none when the file has no such material.
    MaterialHandle lit;
    float area = 0.0f;  // of its faces, in the model's space (m²)
};

// Which of a vehicle's lamps a node and everything under it belongs to, by
// the node's name: "BrakeLamps", "HeadLamps", "Indicator_L", "Indicator_R";
// a traffic light's are "Signal_Red", "Signal_Amber", "Signal_Green".
enum class Lamp : std::uint8_t { None, Brake, Head, IndicatorLeft, IndicatorRight, Red, Amber, Green };
Lamp lampNamed(std::string_view nodeName);

struct ModelNode {
    std::string name;
    int parent = -1;
    Lamp lamp = Lamp::None;  // its own name's, else its parent's
    glm::mat4 local{1.0f};   // relative to the parent
    glm::mat4 global{1.0f};  // in the model's space
    std::vector<ModelPart> parts;
};

struct Model {
    std::string file;  // as the scene names it
    // Parents before their children.
    std::vector<ModelNode> nodes;
    Bounds bounds;  // of every piece, in the model's space
    int triangles = 0;

    int find(std::string_view name) const;  // -1 when there is no such node
    // `node` and everything under it, parents first.
    std::vector<int> subtree(int node) const;
};

// Reads a glTF 2.0 file (binary .glb or text .gltf with its buffers) and adds
// its meshes and materials to `assets`. A material whose name the store
// already has (the shared palette) is drawn with that one; the others are the
// model's own and have no name in the store. On failure returns nothing and
// says why in `error`, without the file's name. An image the file names by
// uri is read from beside it, once for every model; one that cannot be read
// leaves its material untextured and is described in `textureProblems`.
std::unique_ptr<Model> loadModel(Assets& assets, const std::string& path, const std::string& file,
                                 std::string& error, std::vector<std::string>* textureProblems = nullptr);

}  // namespace engine
