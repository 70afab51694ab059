/*
 * Turns a SceneFrame into OpenGL draws, after init has built the programs, buffers and white
 * texture that the passes use. draw picks the window or an offscreen target of another size, and
 * drawScene then runs the passes in a fixed order: sun shadow map, clear, solid meshes, sky, blob
 * shadows, ground marks, transparent batches, markers. Meshes and textures are uploaded on first
 * use and cached by handle; mesh() is the one that empties both caches when the asset store
 * changes, so it has to run before texture(). The passes share GL state and mesh_, the mesh
 * program in use, so moving one means checking what the next expects to find set.
 */
#include "frontend/gl/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace frontend::gl {
namespace {

// The foot of a marker column, closed round: four walls drawn as one strip.
constexpr glm::vec2 kMarkerRing[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
// Five ring points at two heights make 10 vertices, which a strip turns into 8 triangles, two for
// each wall.
constexpr GLsizei kMarkerStrip = static_cast<GLsizei>(std::size(kMarkerRing) * 2);

// Copied to the GPU as it lies in memory: the attribute pointers set in init (locations 2 and 3,
// stride sizeof) must change along with these fields.
struct BlobInstance {
    // The centre is in xyz and the X radius in w.
    glm::vec4 centerAndRadiusX;
    glm::vec2 radiusZAndYaw;
};

// The shadow map's own texture unit, apart from those the materials use.
constexpr GLint kSunShadowUnit = 3;

}  // namespace

// Needs the GL context still current. Names still 0 are ignored by the glDelete calls, so a
// renderer whose init stopped halfway is released the same way.
Renderer::~Renderer() {
    forgetMeshes();
    glDeleteTextures(1, &white_);
    glDeleteFramebuffers(1, &target_);
    const GLuint targetBuffers[] = {targetColor_, targetDepth_};
    glDeleteRenderbuffers(2, targetBuffers);
    const GLuint buffers[] = {blobCorners_, blobInstances_};
    glDeleteBuffers(2, buffers);
    const GLuint vaos[] = {skyVao_, blobVao_};
    glDeleteVertexArrays(2, vaos);
    glDeleteProgram(texturedMesh_.id);
    glDeleteProgram(plainMesh_.id);
    glDeleteProgram(vertexFogMesh_.id);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(blobProgram_);
    const GLuint markerBuffers[] = {markerCorners_, markerInstances_};
    glDeleteBuffers(2, markerBuffers);
    glDeleteVertexArrays(1, &markerVao_);
    glDeleteProgram(markerProgram_);
    glDeleteFramebuffers(1, &sunShadowTarget_);
    glDeleteTextures(1, &sunShadowMap_);
    glDeleteProgram(sunShadowProgram_);
}

// Builds one mesh program and looks up its uniforms. A uniform the shader does not have gets
// location -1, which glUniform calls ignore, so the same code serves the textured and the plain
// programs.
bool Renderer::initMeshProgram(Api api, const ShaderSource& source, MeshProgram& into, std::string& error) {
    into.id = buildProgram(api, source, error);
    if (!into.id) return false;
    const auto at = [&](const char* name) { return glGetUniformLocation(into.id, name); };
    into.viewProjection = at("u_viewProjection");
    into.eye = at("u_eye");
    into.sun = at("u_sunDirection");
    into.sunColor = at("u_sunColor");
    into.sky = at("u_skyColor");
    into.ground = at("u_groundColor");
    into.fog = at("u_fogColor");
    into.fogFalloff = at("u_fogFalloff");
    into.emissive = at("u_emissive");
    into.sunShadowOn = at("u_sunShadowOn");
    into.sunShadowMatrix = at("u_sunShadowMatrix");
    into.sunShadowSpread = at("u_sunShadowSpread");
    // Uniform values belong to the program and last until changed, so the texture units are set
    // once here. The shadow switch starts at off because useSunShadow is called for the textured
    // program alone.
    glUseProgram(into.id);
    glUniform1i(at("u_baseColor"), 0);
    glUniform1i(at("u_sunShadowMap"), kSunShadowUnit);
    glUniform1f(into.sunShadowOn, 0.0f);
    glUseProgram(0);
    return true;
}

// Stops at the first failure with the reason in `error`; what was made by then stays in the
// members for the destructor to delete.
bool Renderer::init(Api api, std::string& error) {
    if (!initMeshProgram(api, kMeshShader, texturedMesh_, error)) return false;
    if (!initMeshProgram(api, kPlainMeshShader, plainMesh_, error)) return false;
    if (!initMeshProgram(api, kVertexFogMeshShader, vertexFogMesh_, error)) return false;
    skyProgram_ = buildProgram(api, kSkyShader, error);
    if (!skyProgram_) return false;
    blobProgram_ = buildProgram(api, kBlobShader, error);
    if (!blobProgram_) return false;
    if (!initMarkers(api, error)) return false;
    if (!initSunShadow(api, error)) return false;

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    skyCorners_ = glGetUniformLocation(skyProgram_, "u_corners");
    skyRight_ = glGetUniformLocation(skyProgram_, "u_rayRight");
    skyUp_ = glGetUniformLocation(skyProgram_, "u_rayUp");
    skyForward_ = glGetUniformLocation(skyProgram_, "u_rayForward");
    skyColor_ = glGetUniformLocation(skyProgram_, "u_skyColor");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "u_horizonColor");
    blobViewProjection_ = glGetUniformLocation(blobProgram_, "u_viewProjection");

    // The sky's corners travel in a uniform array, so this vertex array has no attributes, but a
    // core profile draws nothing without one bound.
    glGenVertexArrays(1, &skyVao_);

    glGenVertexArrays(1, &blobVao_);
    glBindVertexArray(blobVao_);
    // Two triangles covering -1 to 1, the six vertices that drawScene asks for with each blob.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &blobCorners_);
    glBindBuffer(GL_ARRAY_BUFFER, blobCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &blobInstances_);
    // The attribute pointers below remember the buffer bound at this moment. Its storage comes
    // later, when drawScene fills it.
    glBindBuffer(GL_ARRAY_BUFFER, blobInstances_);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BlobInstance), nullptr);
    // A divisor of 1 moves on once per instance instead of once per corner.
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BlobInstance),
                          reinterpret_cast<void*>(offsetof(BlobInstance, radiusZAndYaw)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    return true;
}

// Empties both caches together, as both are indexed by handles of the same store. Slots never
// uploaded hold 0 names, which the deletes skip.
void Renderer::forgetMeshes() {
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        const GLuint buffers[] = {m.vertices, m.indices, m.instances};
        glDeleteBuffers(3, buffers);
    }
    meshes_.clear();
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    textures_.clear();
}

// Leaves a newly made texture bound, though callers bind the result themselves. It does not check
// which store the cache came from: mesh() must have been called with the same assets first.
GLuint Renderer::texture(const engine::Assets& assets, engine::TextureHandle handle) {
    if (!handle) return white_;
    if (handle.id <= textures_.size() && textures_[handle.id - 1]) return textures_[handle.id - 1];
    const engine::Texture* t = assets.texture(handle);
    if (!t) return white_;
    // Ids start at 1, so id 5 lives in slot 4. Were it the first one used, the vector would grow
    // to five slots with four left at 0, meaning not uploaded.
    if (textures_.size() < handle.id) textures_.resize(handle.id, 0);
    GLuint& id = textures_[handle.id - 1];
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The store keeps the top row first and glTF's v runs down from the top,
    // so the rows go up as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->rgba.data());
    // Has to follow the upload of level 0, from which the smaller levels are made; the minifying
    // filter below reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Façades and street lines repeat across their faces; far away, the
    // mipmaps keep the windows from shimmering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Blends four texels of a single mipmap level, cheaper than blending two levels as well.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

// Finds or uploads the mesh of a handle. The pointer leads into meshes_, so a later call that
// grows or empties the vector makes it dangle: use it before asking for another mesh.
const Renderer::Mesh* Renderer::mesh(const engine::Assets& assets, engine::MeshHandle handle) {
    // Handles count within one store: another store's would find the wrong meshes.
    if (meshSource_ != &assets) {
        // The textures go too, or an id of the new store would find a texture of the old one.
        forgetMeshes();
        meshSource_ = &assets;
    }
    if (!handle) return nullptr;
    // A nonzero vao is the mark of an uploaded slot; growing the vector for a high id leaves empty
    // slots below it.
    if (handle.id <= meshes_.size() && meshes_[handle.id - 1].vao) return &meshes_[handle.id - 1];
    const engine::Mesh* source = assets.mesh(handle);
    if (!source) return nullptr;
    if (meshes_.size() < handle.id) meshes_.resize(handle.id);
    Mesh& m = meshes_[handle.id - 1];
    const engine::MeshData& d = source->data;
    m.twoSided = source->twoSided;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(engine::Vertex)),
                 d.vertices.data(), GL_STATIC_DRAW);
    using engine::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    // Location 7, because the instance's matrix takes 2 to 5 and its colour 6.
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glGenBuffers(1, &m.indices);
    // The index buffer's binding is part of the vertex array, so it must be bound while m.vao is;
    // drawInstances then gets it by binding the vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    // 16-bit indices, matching GL_UNSIGNED_SHORT in drawInstances: one mesh can address vertices 0
    // to 65535.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint16_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(d.indices.size());
    // Created without storage: drawInstances fills it before each draw, and the pointers below
    // hold only the buffer and offsets.
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // A mat4 attribute takes four locations, one per column: column 2 goes to location 4, 32 bytes
    // after the start of model.
    for (GLuint col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(2 + col);
        glVertexAttribPointer(
            2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
            reinterpret_cast<void*>(offsetof(MeshInstance, model) + col * sizeof(glm::vec4)));
        glVertexAttribDivisor(2 + col, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(6, 1);
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    return &m;
}

// Draws with the program chosen by the last useMeshProgram. Expects texture unit 0 active and face
// culling on, and leaves both so.
void Renderer::drawBatches(const SceneFrame& f, const std::vector<Batch>& batches) {
    if (!f.assets) return;
    // Draw calls cost a software renderer much of its frame: neighbouring
    // batches of one mesh that look alike are drawn as one, which draws exactly
    // what the batches one by one would, their instances being next to each other.
    for (std::size_t i = 0; i < batches.size();) {
        const Batch& first = batches[i];
        const Look look = lookOf(f.assets->material(first.material));
        std::size_t count = first.count;
        // A batch joins when it starts where the run ends: first 10 with count 3, then first 13
        // with count 4, become 7 instances from 10. A batch at 18 would start a new draw, since 17
        // was due.
        for (++i;
             i < batches.size() && batches[i].mesh == first.mesh && batches[i].first == first.first + count &&
             lookOf(f.assets->material(batches[i].material)) == look;
             ++i)
            count += batches[i].count;
        // Before texture() below, because a change of store is noticed here and empties the
        // texture cache.
        const Mesh* m = mesh(*f.assets, first.mesh);
        // `i` is already past the whole run, so skipping an unknown mesh still moves the loop on.
        if (!m) continue;
        glUniform3fv(mesh_->emissive, 1, glm::value_ptr(look.emissive));
        glBindTexture(GL_TEXTURE_2D, texture(*f.assets, look.texture));
        if (m->twoSided) glDisable(GL_CULL_FACE);
        drawInstances(*m, {f.instances.data() + first.first, count});
        if (m->twoSided) glEnable(GL_CULL_FACE);
    }
}

bool Renderer::initMarkers(Api api, std::string& error) {
    markerProgram_ = buildProgram(api, kMarkerShader, error);
    if (!markerProgram_) return false;
    markerViewProjection_ = glGetUniformLocation(markerProgram_, "u_viewProjection");
    markerEye_ = glGetUniformLocation(markerProgram_, "u_eye");
    markerFogDensity_ = glGetUniformLocation(markerProgram_, "u_fogDensity");

    // Each corner at the floor (y 0) and at the top (y 1).
    std::vector<float> corners;
    // Each ring point gives its foot and then its top, the zigzag a strip needs: (-1,0,-1),
    // (-1,1,-1), (1,0,-1), (1,1,-1) are the first wall. The ring's y becomes the world's z.
    for (const glm::vec2& p : kMarkerRing)
        for (float up : {0.0f, 1.0f}) corners.insert(corners.end(), {p.x, up, p.y});
    glGenVertexArrays(1, &markerVao_);
    glBindVertexArray(markerVao_);
    glGenBuffers(1, &markerCorners_);
    glBindBuffer(GL_ARRAY_BUFFER, markerCorners_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &markerInstances_);
    glBindBuffer(GL_ARRAY_BUFFER, markerInstances_);
    // Reads StationMarker as four vec4 in a row, at bytes 0, 16, 32 and 48, for locations 2 to 5.
    // Reordering its fields would change what the shader gets without any compile error.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(StationMarker),
                              reinterpret_cast<void*>(i * sizeof(glm::vec4)));
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
    return true;
}

// Runs last in drawScene, as it leaves culling off. The depth test still hides the parts of a
// marker behind solid meshes.
void Renderer::drawMarkers(const SceneFrame& f, const glm::mat4& viewProjection) {
    if (f.markers.empty()) return;
    // Light adds up in any order: no sorting, and nothing behind is hidden by it.
    glEnable(GL_DEPTH_TEST);
    // Near and far walls both add their light, so neither may be culled.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Source alpha plays no part in this sum: a fragment fades only by a darker colour.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(markerProgram_);
    glUniformMatrix4fv(markerViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(markerEye_, 1, glm::value_ptr(f.eye));
    glUniform1f(markerFogDensity_, f.fogDensity);
    glBindVertexArray(markerVao_);
    glBindBuffer(GL_ARRAY_BUFFER, markerInstances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.markers.size() * sizeof(StationMarker)),
                 f.markers.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, kMarkerStrip, static_cast<GLsizei>(f.markers.size()));
    ++drawCalls_;
    // Back to the ordinary blending that drawScene set for its see-through passes.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Only the program is made here. The map and its framebuffer wait for drawSunShadow, which knows
// the size wanted.
bool Renderer::initSunShadow(Api api, std::string& error) {
    sunShadowProgram_ = buildProgram(api, kSunShadowShader, error);
    if (!sunShadowProgram_) return false;
    sunShadowViewProjection_ = glGetUniformLocation(sunShadowProgram_, "u_sunViewProjection");
    return true;
}

bool Renderer::drawSunShadow(const SceneFrame& f) {
    const float reach = sunShadowReach(f.settings.quality);
    if (reach <= 0.0f || !f.assets || f.batches.empty()) return false;
    // A setting of 100 gives 256 and one of 8192 gives 4096.
    const int size = std::clamp(f.settings.shadowMapSize, 256, 4096);
    // sunShadowSize_ starts at 0, below the clamp, so the first call allocates. It is updated only
    // once the framebuffer is complete, so a failed attempt is repeated next frame.
    if (size != sunShadowSize_) {
        if (!sunShadowMap_) {
            glGenTextures(1, &sunShadowMap_);
            glGenFramebuffers(1, &sunShadowTarget_);
        }
        // Bound on its own unit, leaving the materials' unit 0 alone.
        glActiveTexture(GL_TEXTURE0 + kSunShadowUnit);
        glBindTexture(GL_TEXTURE_2D, sunShadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Compared in the sampler, and filtered: each tap is already a blend of four.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now returns the result of a comparison instead of a depth: with the reference
        // at 0.4 and 0.5 stored it passes, at 0.6 it fails.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glActiveTexture(GL_TEXTURE0);
        GLint was = 0;
        // The scene may be going to the offscreen target and not to the window, so the current
        // binding is read and put back.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &was);
        glBindFramebuffer(GL_FRAMEBUFFER, sunShadowTarget_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sunShadowMap_, 0);
        // There is no colour attachment; a draw or read buffer naming one can make the framebuffer
        // incomplete on desktop GL.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Put back before the check, so that a failure also leaves the caller's target bound.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(was));
        if (!complete) return false;
        sunShadowSize_ = size;
    }
    // The view's rotation is undone by its transpose, whose columns are the camera's axes in the
    // world. The camera looks along its negative z, hence -toWorld[2].
    const glm::mat3 toWorld = glm::transpose(glm::mat3(f.view));
    const glm::mat4 sun = sunShadowViewProjection(f.sun, f.eye, -toWorld[2], reach, size);

    GLint was = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &was);
    glBindFramebuffer(GL_FRAMEBUFFER, sunShadowTarget_);
    glViewport(0, 0, size, size);
    // glClear obeys the depth mask: with writes off, the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces: the sun's frame turns the other way from the camera's, and a
    // one-sided ground or wall would cast nothing.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Stores depths a little farther from the sun, so that rounding does not make a lit surface
    // shadow itself.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(sunShadowProgram_);
    glUniformMatrix4fv(sunShadowViewProjection_, 1, GL_FALSE, glm::value_ptr(sun));
    for (std::size_t i = 0; i < f.batches.size();) {
        // Colour and look do not matter to depth: every batch of a mesh in one draw where they lie together.
        const Batch& first = f.batches[i];
        std::size_t count = first.count;
        for (++i; i < f.batches.size() && f.batches[i].mesh == first.mesh &&
                  f.batches[i].first == first.first + count;
             ++i)
            count += f.batches[i].count;
        // These draws count in drawCalls_ too, and fill the mesh's instance buffer, which the
        // colour pass fills again.
        if (const Mesh* m = mesh(*f.assets, first.mesh))
            drawInstances(*m, {f.instances.data() + first.first, count});
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(was));

    // Clip space to texture space, so the mesh shader looks up without a step of its own.
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // The scale applies first, then the shift: -1 becomes 0, 0.5 becomes 0.75 and 1 stays 1, for
    // x, y and depth alike.
    sunShadowMatrix_ = toTexture * sun;
    // Three quarters of a texel in texture units, on High only: a 2048 map gives about 0.00037.
    sunShadowSpread_ = f.settings.quality == Quality::High ? 0.75f / static_cast<float>(size) : 0.0f;
    return true;
}

// Writes to the program in use, so it must follow useMeshProgram. Off has to be written as well,
// since the uniform would otherwise keep the last frame's on.
void Renderer::useSunShadow(bool on) {
    glUniform1f(mesh_->sunShadowOn, on ? 1.0f : 0.0f);
    if (!on) return;
    glUniformMatrix4fv(mesh_->sunShadowMatrix, 1, GL_FALSE, glm::value_ptr(sunShadowMatrix_));
    glUniform1f(mesh_->sunShadowSpread, sunShadowSpread_);
    glActiveTexture(GL_TEXTURE0 + kSunShadowUnit);
    glBindTexture(GL_TEXTURE_2D, sunShadowMap_);
    // drawBatches binds material textures to the active unit, which must be 0 again.
    glActiveTexture(GL_TEXTURE0);
}

// Makes `program` current and gives it the frame's camera, light and fog. mesh_ must change with
// it, as later passes take their uniform locations from there. The fog falloff is the density
// squared times log2(e), because e^x equals 2^(x * log2(e)): a density of 0.01 gives about
// 0.000144.
void Renderer::useMeshProgram(const MeshProgram& program, const SceneFrame& f, const glm::mat4& viewProjection) {
    mesh_ = &program;
    glUseProgram(program.id);
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.eye, 1, glm::value_ptr(f.eye));
    glUniform3fv(program.sun, 1, glm::value_ptr(f.sun.direction));
    glUniform3fv(program.sunColor, 1, glm::value_ptr(f.sun.color));
    glUniform3fv(program.sky, 1, glm::value_ptr(f.sun.skyLight));
    glUniform3fv(program.ground, 1, glm::value_ptr(f.sun.groundLight));
    glUniform3fv(program.fog, 1, glm::value_ptr(glm::vec3(f.horizonColor)));
    // In the base-2 form the shaders take.
    glUniform1f(program.fogFalloff, f.fogDensity * f.fogDensity * std::numbers::log2e_v<float>);
}

void Renderer::drawInstances(const Mesh& mesh, std::span<const MeshInstance> items) {
    if (items.empty()) return;
    glBindVertexArray(mesh.vao);
    // The buffer holds just this run, starting at byte 0, so the attribute pointers set at upload
    // stay right wherever the run lies in the frame's instances.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    // A fresh store each frame, so the driver never waits on last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(MeshInstance)), items.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(items.size()));
    ++drawCalls_;
}

// Fills the polygon of the screen where sky can show, shading it by view rays. Depth test, depth
// writes and blending are left to the caller.
void Renderer::drawSky(const SceneFrame& f) {
    // The view's axes in the world, scaled so that a screen corner's ray is forward + right + up.
    const glm::mat3 toWorld = glm::transpose(glm::mat3(f.view));
    // A perspective projection holds 1/tan of the half angle here: for a 60 degree view 1.732, so
    // tanY is 0.577. The fallback of 1 avoids dividing by zero when the projection is empty.
    const float tanY = f.projection[1][1] != 0.0f ? 1.0f / f.projection[1][1] : 1.0f;
    const float tanX = f.projection[0][0] != 0.0f ? 1.0f / f.projection[0][0] : 1.0f;
    const glm::vec3 right = toWorld[0] * tanX, up = toWorld[1] * tanY, forward = -toWorld[2];
    glUseProgram(skyProgram_);
    glUniform3fv(skyRight_, 1, glm::value_ptr(right));
    glUniform3fv(skyUp_, 1, glm::value_ptr(up));
    glUniform3fv(skyForward_, 1, glm::value_ptr(forward));
    glUniform3fv(skyColor_, 1, glm::value_ptr(glm::vec3(f.skyColor)));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(glm::vec3(f.horizonColor)));
    // A frame without a camera has its whole screen sky, below the horizon too.
    const std::vector<glm::vec2> corners =
        f.hasCamera ? skyOnScreen(forward, right, up) : std::vector<glm::vec2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // Fewer than three corners enclose no area, so no sky is drawn.
    if (corners.size() < 3) return;
    glUniform2fv(skyCorners_, static_cast<GLsizei>(corners.size()), glm::value_ptr(corners[0]));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
    ++drawCalls_;
}

// Binds the offscreen target, giving its buffers new storage only when the size changes. The
// target stays bound for the caller to draw into.
void Renderer::useTarget(const glm::ivec2& size) {
    if (size != targetSize_) {
        if (!target_) {
            glGenFramebuffers(1, &target_);
            glGenRenderbuffers(1, &targetColor_);
            glGenRenderbuffers(1, &targetDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
        targetSize_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
}

// Draws straight into the bound framebuffer when the scene has the window's size; otherwise into
// the target, stretched over the window afterwards. The draw count starts again with each call.
void Renderer::draw(const SceneFrame& f, int pixelWidth, int pixelHeight) {
    drawCalls_ = 0;
    const glm::ivec2 scene = scenePixels(f.settings, pixelWidth, pixelHeight);
    if (scene == glm::ivec2(pixelWidth, pixelHeight)) {
        drawScene(f, pixelWidth, pixelHeight);
        return;
    }
    useTarget(scene);
    drawScene(f, scene.x, scene.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Colour only: GL rejects a linear blit that includes depth.
    glBlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, pixelWidth, pixelHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // drawScene left the viewport at the scene's size, say 1280x720; whatever is drawn next needs
    // the whole window, say 1920x1080.
    glViewport(0, 0, pixelWidth, pixelHeight);
}

// Draws one frame into the framebuffer bound by the caller. On return depth writes are on and
// blending is off.
void Renderer::drawScene(const SceneFrame& f, int pixelWidth, int pixelHeight) {
    // Comes first because it changes the framebuffer, viewport and depth state, which are set for
    // the scene from here on.
    const bool sunShadows = f.hasCamera && drawSunShadow(f);
    glViewport(0, 0, pixelWidth, pixelHeight);
    glClearColor(f.horizonColor.r, f.horizonColor.g, f.horizonColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    // The horizon's colour is what is left where no mesh is drawn below the
    // horizon (past the far plane, off the world's edge), as the fog gives the
    // far ground anyway: the sky is drawn only where the view looks up. Tiled
    // phone GPUs want the clear too: it spares them loading last frame's tiles.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProjection = f.projection * f.view;

    glDisable(GL_BLEND);
    // Without a camera the sky is the whole picture, and no mesh, blob or marker is drawn.
    if (!f.hasCamera) {
        glDisable(GL_DEPTH_TEST);
        drawSky(f);
        return;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's frames are left-handed, so the view mirrors: outward faces arrive clockwise.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    // Low splits the solid meshes between two programs, f.batches and f.broad; the other levels
    // draw f.batches alone. The last program chosen also draws the ground marks and the
    // transparent batches.
    if (f.settings.quality == Quality::Low) {
        useMeshProgram(vertexFogMesh_, f, viewProjection);
        drawBatches(f, f.batches);
        // What is too large for the fog per vertex, and all that follows, per pixel.
        useMeshProgram(plainMesh_, f, viewProjection);
        drawBatches(f, f.broad);
    } else {
        useMeshProgram(texturedMesh_, f, viewProjection);
        useSunShadow(sunShadows);
        drawBatches(f, f.batches);
    }

    // The sky after the solid meshes, so that only the pixels they left are shaded.
    glDisable(GL_CULL_FACE);
    // Stays off until the end of the frame: the passes from here on are hidden by solid meshes but
    // not by each other.
    glDepthMask(GL_FALSE);
    drawSky(f);

    // Only after the sky, which has to cover what was cleared.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!f.blobs.empty() && !sunShadows) {
        std::vector<BlobInstance> blobs;
        blobs.reserve(f.blobs.size());
        for (const Blob& b : f.blobs)
            blobs.push_back({glm::vec4(b.center, b.radiusX), glm::vec2(b.radiusZ, b.yaw)});
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the blobs towards the eye, or they would flicker against the ground they lie on.
        glPolygonOffset(-1.0f, -1.0f);
        glUseProgram(blobProgram_);
        glUniformMatrix4fv(blobViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glBindVertexArray(blobVao_);
        glBindBuffer(GL_ARRAY_BUFFER, blobInstances_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs.size() * sizeof(BlobInstance)),
                     blobs.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(blobs.size()));
        ++drawCalls_;
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // The sky and blob passes switched programs. The values set by useMeshProgram are still in
    // this one, so binding it is enough.
    glUseProgram(mesh_->id);
    // Flat marks laid on the ground (sprites, the route's chevrons): untextured,
    // pulled towards the eye so the road under them does not show through.
    const auto drawOnGround = [&](const std::vector<MeshInstance>& marks, glm::vec3 emissive) {
        if (!f.assets || marks.empty()) return;
        const Mesh* plane = mesh(*f.assets, f.assets->builtinMeshes().plane);
        if (!plane) return;
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -2.0f);
        // The uniform still holds the emissive of the last batch or marks drawn, so it is set for
        // each group.
        glUniform3f(mesh_->emissive, emissive.r, emissive.g, emissive.b);
        glBindTexture(GL_TEXTURE_2D, white_);
        drawInstances(*plane, marks);
        glDisable(GL_POLYGON_OFFSET_FILL);
    };
    drawOnGround(f.sprites, glm::vec3(0.0f));
    // Lit a little by themselves, so that they read in a shadow as in the sun.
    drawOnGround(f.routeMarks, {0.12f, 0.35f, 0.4f});
    // drawOnGround leaves culling off, while drawBatches counts on it being on.
    glEnable(GL_CULL_FACE);
    // Blended in the order the frame lists them; merging joins only neighbours, so that order is
    // kept.
    drawBatches(f, f.transparent);
    drawMarkers(f, viewProjection);

    // Needed by the next frame as well: a depth clear does nothing while writes are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace frontend::gl
