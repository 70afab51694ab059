#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/AssetHandle.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Model.h"

namespace engine {

class DevLog;

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// Materials are shared by every scene for the whole run: a colour set in one
// scene shows in the next.
struct Material {
    std::string name;
    Color color;            // the base colour, which behaviours change at run time
    TextureHandle texture;  // times the base colour, where set
    // Light of its own (lamps, signs), added after the sun and sky; alpha unused.
    Color emissive{0.0f, 0.0f, 0.0f, 1.0f};
    // Sky materials: the gradient drawn behind everything.
    bool sky = false;
    Color horizon{0.8f, 0.85f, 0.9f, 1.0f};
    // How thick the air is under this sky: the distance fog's density per
    // metre, towards the horizon's colour; 0 leaves it to the camera's reach.
    float haze = 0.0f;

    MaterialHandle handle() const { return handle_; }

  private:
    friend class Assets;
    MaterialHandle handle_;
};

// Pixels as loaded, top row first, four bytes a pixel (RGBA).
struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct AudioClip {
    std::string name;
    std::string file;  // relative to the asset folder
    double seconds = 1.0;
};

// The primitive shapes, in the store from the start.
struct BuiltinMeshes {
    MeshHandle box, cylinder, sphere, plane;
};

class Assets {
  public:
    Assets();

    Material* material(std::string_view name) const;
    Material* material(MaterialHandle handle) const;
    AudioClip* clip(std::string_view name) const;
    Material& addMaterial(std::string name);
    AudioClip& addClip(std::string name);

    // Empty when the data cannot be drawn: no triangles, a count that is not
    // a multiple of three or an index past the vertices. A name used before
    // now finds the new mesh; handles to the old one stay valid.
    MeshHandle addMesh(std::string name, MeshData data);
    const Mesh* mesh(MeshHandle handle) const;
    MeshHandle findMesh(std::string_view name) const;
    // Small on screen, `fine` is drawn as `coarse`.
    void setCoarse(MeshHandle fine, MeshHandle coarse, float below);
    const BuiltinMeshes& builtinMeshes() const { return builtin_; }

    // Empty when the pixels are not width x height x 4 bytes.
    TextureHandle addTexture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    const Texture* texture(TextureHandle handle) const;
    TextureHandle findTexture(std::string_view name) const;

    // A material of one model file: it has a handle but no name in the store,
    // so scenes and behaviours never find it, and the state dump leaves it out.
    Material& addModelMaterial(std::string name);
    // What a model that cannot be shown is drawn in: the placeholder's marking.
    MaterialHandle placeholderMaterial() const { return placeholder_; }

    // The model in `file` (relative to the asset folder), read on first use
    // and kept for the run. A file that cannot be read gives nothing, and its
    // error (naming the file and the reason) is logged the first time only.
    const Model* model(std::string_view file, DevLog& log);
    // A model that is drawn as a placeholder: logs `message` unless the same
    // key was logged before.
    void modelProblem(const std::string& key, std::string_view message, DevLog& log);

    // assets/materials.json and assets/sounds/clips.json; false (with the file
    // and place logged) on a broken file, keeping what was there.
    bool loadFolder(const std::string& assetDir, DevLog& log);
    const std::string& folder() const { return folder_; }

    const std::map<std::string, std::unique_ptr<Material>, std::less<>>& materials() const {
        return materials_;
    }
    const std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& clips() const { return clips_; }

  private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
    std::vector<Material*> materialsByHandle_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::map<std::string, MeshHandle, std::less<>> meshNames_;
    std::vector<std::unique_ptr<Texture>> textures_;
    std::map<std::string, TextureHandle, std::less<>> textureNames_;
    BuiltinMeshes builtin_;
    std::vector<std::unique_ptr<Material>> modelMaterials_;
    MaterialHandle placeholder_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> models_;  // null: failed to read
    std::map<std::string, bool, std::less<>> reported_;
};

}  // namespace engine
