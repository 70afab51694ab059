#pragma once

// Draws a scene frame: the sky, the batches by instanced draws, the blob
// shadows, the sprite markers and the see-through batches. Meshes are
// uploaded the first time a frame uses them and kept by handle.
#include <span>
#include <string>
#include <vector>

#include "frontend/gl/GL.h"

#include "frontend/SceneView.h"
#include "frontend/gl/Shaders.h"

namespace frontend::gl {

class Renderer {
  public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False with the reason in `error` (a shader that does not compile).
    bool init(Api api, std::string& error);
    void draw(const SceneFrame& frame, int pixelWidth, int pixelHeight);
    int drawCalls() const { return drawCalls_; }

  private:
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei indexCount = 0;
        bool twoSided = false;
    };
    // Nullptr for a handle the store does not know.
    const Mesh* mesh(const engine::Assets& assets, engine::MeshHandle handle);
    void forgetMeshes();
    // The texture of `handle`, uploaded with its mipmaps on first use; the
    // white pixel for none or one the store does not know.
    GLuint texture(const engine::Assets& assets, engine::TextureHandle handle);
    void drawBatches(const SceneFrame& f, const std::vector<Batch>& batches);
    void drawInstances(const Mesh& mesh, std::span<const MeshInstance> items);
    void drawSky(const SceneFrame& f);
    bool initMarkers(Api api, std::string& error);
    void drawMarkers(const SceneFrame& f, const glm::mat4& viewProjection);
    void drawScene(const SceneFrame& f, int width, int height);
    // The scene drawn smaller than the window goes through a target of that size.
    void useTarget(const glm::ivec2& size);
    // The sun's shadow map, drawn first at the levels that cast real shadows;
    // false where there is none this frame (the blob shadows stand in).
    bool initSunShadow(Api api, std::string& error);
    bool drawSunShadow(const SceneFrame& f);
    void useSunShadow(bool on);

    const engine::Assets* meshSource_ = nullptr;  // the store `meshes_` was uploaded from
    std::vector<Mesh> meshes_;                    // by handle id - 1; vao 0 while not uploaded
    std::vector<GLuint> textures_;  // by handle id - 1, from the same store; 0 while not uploaded
    GLuint white_ = 0;
    GLuint target_ = 0, targetColor_ = 0, targetDepth_ = 0;
    glm::ivec2 targetSize_{0};
    // The meshes' program and where its settings go: the textured, shadowed
    // one, and Low's two plain ones (the fog per vertex on the pieces small
    // enough for it, per pixel on the rest).
    struct MeshProgram {
        GLuint id = 0;
        GLint viewProjection = -1, eye = -1, sun = -1, sunColor = -1, sky = -1, ground = -1, fog = -1,
              fogFalloff = -1, emissive = -1, sunShadowOn = -1, sunShadowMatrix = -1, sunShadowSpread = -1;
    };
    bool initMeshProgram(Api api, const ShaderSource& source, MeshProgram& into, std::string& error);
    MeshProgram texturedMesh_, plainMesh_, vertexFogMesh_;
    void useMeshProgram(const MeshProgram& program, const SceneFrame& f, const glm::mat4& viewProjection);
    const MeshProgram* mesh_ = &texturedMesh_;  // the one this frame draws with
    GLuint skyProgram_ = 0, blobProgram_ = 0;
    GLuint skyVao_ = 0, blobVao_ = 0, blobCorners_ = 0, blobInstances_ = 0;
    GLint skyCorners_ = -1, skyRight_ = -1, skyUp_ = -1, skyForward_ = -1, skyColor_ = -1, skyHorizon_ = -1,
          blobViewProjection_ = -1;
    GLuint markerProgram_ = 0, markerVao_ = 0, markerCorners_ = 0, markerInstances_ = 0;
    GLint markerViewProjection_ = -1, markerEye_ = -1, markerFogDensity_ = -1;
    GLuint sunShadowProgram_ = 0, sunShadowTarget_ = 0, sunShadowMap_ = 0;
    int sunShadowSize_ = 0;
    GLint sunShadowViewProjection_ = -1;
    glm::mat4 sunShadowMatrix_{1.0f};
    float sunShadowSpread_ = 0.0f;
    int drawCalls_ = 0;
};

}  // namespace frontend::gl
