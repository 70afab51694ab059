#pragma once

// What a frame of the 3D scene shows, worked out without any drawing: the
// camera, the meshes inside its view in batches of one mesh and one material
// (neighbours that look alike share an instanced draw), the blob shadows under
// moving things, the flat sprite markers, and the settings and light to draw
// them with.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderers.h"
#include "engine/scene/Assets.h"
#include "frontend/Markers.h"
#include "frontend/RenderSettings.h"

namespace engine {
class Scene;
class Vehicle;
}  // namespace engine

namespace frontend {

// The engine's frames have x right, y up and z forward; a view looks down its
// own forward axis.
glm::mat4 viewMatrix(const glm::vec3& eye, const glm::quat& rotation);
glm::mat4 projectionMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// The vertical field of view a camera set for 16:9 shows at `aspect`: the
// same at 16:9 and wider screens, which see more to the sides; taller ones
// (portrait) keep the width the camera frames, up to a limit, so that the
// showroom vehicle and the road ahead are not cut off at the sides.
float fieldOfViewFor(float fovYDegrees, float aspect);

class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProjection);
    bool intersectsSphere(const glm::vec3& center, float radius) const;

  private:
    std::array<glm::vec4, 6> planes_;
};

struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;  // the material's colour this frame
};

// What a draw sets beyond each instance's own colour. Neighbouring batches of
// one mesh with the same look are drawn in one call.
struct Look {
    engine::TextureHandle texture;
    glm::vec3 emissive{0.0f};
    friend bool operator==(const Look&, const Look&) = default;
};
Look lookOf(const engine::Material* material);  // none: the plain look

// Pieces in view drawn with one mesh in one material: a run of the frame's
// instances, near ones first.
struct Batch {
    engine::MeshHandle mesh;
    engine::MaterialHandle material;  // none: the default grey
    std::size_t first = 0, count = 0;
};

struct Blob {
    glm::vec3 center;        // on the ground under the body
    float radiusX, radiusZ;  // across and along the body
    float yaw = 0.0f;        // the body's heading, radians about y (0: along +z)
};

struct SceneFrame {
    // Where the batches' meshes and materials are found.
    const engine::Assets* assets = nullptr;
    RenderSettings settings;
    Sun sun = daylight(glm::vec3(0.35f, 0.55f, 0.85f));
    bool hasCamera = false;
    glm::vec3 eye{0.0f};
    glm::mat4 view{1.0f}, projection{1.0f};
    float farPlane = 1000.0f;
    glm::vec4 skyColor{0.35f, 0.55f, 0.85f, 1.0f};
    glm::vec4 horizonColor{0.8f, 0.85f, 0.9f, 1.0f};
    // Fog 1 - exp(-(distance * density)^2): gone grey by the far plane.
    float fogDensity = 1.6f / 1000.0f;
    // By mesh, then look, then distance: near instances first, since what
    // they cover is never shaded. One mesh and material can take several
    // batches where others of the same look lie between them.
    std::vector<Batch> batches;
    // At Low, the opaque pieces too large for the fog to be worked out at
    // their corners (the ground, a street's length), in the same order; Low
    // draws them after `batches`, with the fog per pixel. Empty at the higher
    // levels, which work it out per pixel everywhere.
    std::vector<Batch> broad;
    // Alpha below 1, drawn after the rest: by mesh, then in scene order.
    std::vector<Batch> transparent;
    std::vector<MeshInstance> instances;  // every batch's, batch after batch
    std::span<const MeshInstance> instancesOf(const Batch& b) const {
        return {instances.data() + b.first, b.count};
    }
    std::vector<Blob> blobs;
    std::vector<MeshInstance> sprites;  // unit squares in x and z
    // The route painted on the road ahead: unit squares as the sprites, with a glow of their own.
    std::vector<MeshInstance> routeMarks;
    std::vector<StationMarker> markers;  // additive, over everything else
    int culled = 0;
};

// The part of the screen, in its -1..1 square, whose view rays point at or
// above the horizon, the only part the sky needs drawing in (the world's
// meshes and the clear to the horizon's colour take the rest): the square cut
// by the line where a ray's height is 0, rays being `forward + x right + y up`
// at (x, y). Up to five corners in order round it; none when all of it looks
// down.
std::vector<glm::vec2> skyOnScreen(const glm::vec3& forward, const glm::vec3& right, const glm::vec3& up);

// Every mesh's world model matrix: the object's pose and scale, then the
// mesh's own centre and size in the object's space.
glm::mat4 meshModel(const engine::MeshRenderer& m);

struct Piece {
    engine::MeshHandle mesh;
    glm::mat4 model;
};
// The built-in meshes a shape is drawn with: one, or for a capsule a cylinder
// and two spheres.
void appendPieces(const engine::MeshRenderer& m, const engine::BuiltinMeshes& meshes,
                  std::vector<Piece>& into);

// One piece of a model as drawn this frame.
struct ModelPiece {
    engine::MeshHandle mesh;
    const engine::Material* material = nullptr;  // none: the default grey
    glm::mat4 model;
    bool lit = false;  // a lamp showing its lit look: drawn however small, as it is read from afar
};
// A model renderer's pieces: the model's, where it was read, or else its
// placeholder box in the placeholder's marking. A vehicle's brake lamps show
// their lit look while it brakes; a wheel follows its vehicle's wheel.
void appendModelPieces(const engine::ModelRenderer& m, const engine::Assets& assets,
                       std::vector<ModelPiece>& into);
// The pose a model renderer's node is drawn at in the world.
glm::mat4 modelBase(const engine::ModelRenderer& m);
// Brake pedal pressed while going forward, throttle while reversing, or the
// handbrake: the brake lamps are lit.
bool braking(const engine::Vehicle& v);
// Whether a piece of `lamp` shows its lit look: the brake lamps while
// braking, the others as the game switched them.
bool lampLit(engine::Lamp lamp, bool braking, const engine::Lamps& on);

// The mesh to draw for `mesh` at `model` seen from `eye`: its coarse version
// (and that one's, in turn) while it is small on screen.
engine::MeshHandle levelOfDetail(const engine::Assets& assets, engine::MeshHandle mesh,
                                 const glm::mat4& model, const glm::vec3& eye);

// The station columns come from `route`, the scene's route as it stands.
// Without a sun of its own, the scene is lit by daylight under its sky.
SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect, const game::Route& route,
                           const RenderSettings& settings = {}, const std::optional<Sun>& sun = std::nullopt);
// The same for a look at the scene that is not repeated every frame.
SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect);

}  // namespace frontend
