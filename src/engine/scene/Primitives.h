#pragma once

// The unit primitives scene objects are drawn with until they have models of
// their own, each inside the cube from -0.5 to 0.5 (the plane lies in it at
// y = 0).
#include "engine/scene/Mesh.h"

namespace engine {

MeshData makeBox();
MeshData makeCylinder(int segments = 24);
MeshData makeSphere(int rings = 12, int segments = 24);
MeshData makePlane();

}  // namespace engine
