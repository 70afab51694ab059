#pragma once

// Meshes as the asset store keeps them: plain vertex and index data on the
// CPU side. Headless runs never draw them; the front end uploads each once.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/scene/AssetHandle.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    glm::vec2 uv{0.0f};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles, wound counter-clockwise seen from outside
};

struct Bounds {
    Vec3 min{0.0f}, max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 halfExtent() const { return (max - min) * 0.5f; }
};

Bounds boundsOf(const MeshData& data);

struct Mesh {
    std::string name;
    MeshData data;
    Bounds bounds;
    // Drawn without back-face culling: flat pieces seen from both sides.
    bool twoSided = false;
    // A cheaper mesh for when this one is small on screen: its largest
    // half-extent under `coarseBelow` times its distance from the eye.
    MeshHandle coarse;
    float coarseBelow = 0.0f;
};

}  // namespace engine
