#pragma once

// The unit primitives every mesh is drawn from, each inside the cube from
// -0.5 to 0.5 (the plane lies in it at y = 0), faces wound counter-clockwise
// seen from outside.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace frontend {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

MeshData makeBox();
MeshData makeCylinder(int segments = 24);
MeshData makeSphere(int rings = 12, int segments = 24);
MeshData makePlane();

}  // namespace frontend
