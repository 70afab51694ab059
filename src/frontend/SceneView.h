#pragma once

// What a frame of the 3D scene shows, worked out without any drawing: the
// camera, the meshes inside its view grouped by shape (one instanced draw
// each), the blob shadows under moving things and the flat sprite markers.
#include <array>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderers.h"
#include "frontend/Markers.h"

namespace engine {
class Scene;
}

namespace frontend {

// The meshes a frame is drawn from: box, cylinder, sphere and plane (indexed as
// engine::Shape; a capsule is drawn as a cylinder and two spheres), then coarser
// cylinders and spheres for those that are small on screen.
inline constexpr int kMeshKinds = 6;
inline constexpr std::size_t kCoarseCylinder = 4, kCoarseSphere = 5;
// Below this size on screen (radius over distance) a round mesh is drawn coarse.
inline constexpr float kCoarseBelow = 0.04f;

// The engine's frames have x right, y up and z forward; a view looks down its
// own forward axis.
glm::mat4 viewMatrix(const glm::vec3& eye, const glm::quat& rotation);
glm::mat4 projectionMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane);

class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProjection);
    bool intersectsSphere(const glm::vec3& center, float radius) const;

  private:
    std::array<glm::vec4, 6> planes_;
};

struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;
};

struct Blob {
    glm::vec3 center;        // on the ground under the body
    float radiusX, radiusZ;  // across and along the body
    float yaw = 0.0f;        // the body's heading, radians about y (0: along +z)
};

struct SceneFrame {
    bool hasCamera = false;
    glm::vec3 eye{0.0f};
    glm::mat4 view{1.0f}, projection{1.0f};
    float farPlane = 1000.0f;
    glm::vec4 skyColor{0.35f, 0.55f, 0.85f, 1.0f};
    glm::vec4 horizonColor{0.8f, 0.85f, 0.9f, 1.0f};
    std::array<std::vector<MeshInstance>, kMeshKinds> meshes;
    std::array<std::vector<MeshInstance>, kMeshKinds> transparent;  // alpha below 1, drawn after the rest
    std::vector<Blob> blobs;
    std::vector<MeshInstance> sprites;   // unit squares in x and z
    std::vector<StationMarker> markers;  // additive, over everything else
    int culled = 0;
};

// Every mesh's world model matrix: the object's pose and scale, then the
// mesh's own centre and size in the object's space.
glm::mat4 meshModel(const engine::MeshRenderer& m);
// The pieces a mesh is drawn with: one, or three for a capsule.
void appendPieces(const engine::MeshRenderer& m, const glm::vec4& color,
                  std::array<std::vector<MeshInstance>, kMeshKinds>& into);

// Moves the cylinders and spheres that look small from `eye` to their coarse meshes.
void useCoarseMeshes(std::array<std::vector<MeshInstance>, kMeshKinds>& meshes, const glm::vec3& eye);

// The station columns come from `route`, the scene's route as it stands.
SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect, const game::Route& route);
// The same for a look at the scene that is not repeated every frame.
SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect);

}  // namespace frontend
