#pragma once

// Draws a scene frame: the sky, the meshes by instanced draws, the blob
// shadows, the sprite markers and the see-through meshes.
#include <array>
#include <string>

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
    };
    void drawInstances(const Mesh& mesh, const std::vector<MeshInstance>& items);
    void drawSky(const SceneFrame& f);
    bool initMarkers(Api api, std::string& error);
    void drawMarkers(const SceneFrame& f, const glm::mat4& viewProjection);

    std::array<Mesh, kMeshKinds> meshes_{};
    GLuint meshProgram_ = 0, skyProgram_ = 0, blobProgram_ = 0;
    GLuint skyVao_ = 0, blobVao_ = 0, blobCorners_ = 0, blobInstances_ = 0;
    GLint meshViewProjection_ = -1, meshEye_ = -1, meshSun_ = -1, meshSunColor_ = -1, meshSky_ = -1,
          meshGround_ = -1, meshFog_ = -1, meshFogFalloff_ = -1;
    GLint skyRight_ = -1, skyUp_ = -1, skyForward_ = -1, skyColor_ = -1, skyHorizon_ = -1,
          blobViewProjection_ = -1;
    GLuint markerProgram_ = 0, markerVao_ = 0, markerCorners_ = 0, markerInstances_ = 0;
    GLint markerViewProjection_ = -1, markerEye_ = -1, markerFogDensity_ = -1;
    int drawCalls_ = 0;
    bool clearColor_ = true;
};

}  // namespace frontend::gl
