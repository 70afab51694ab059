/*
 * Owns the meshes, textures, materials, clips and models of a run and finds them by name or by
 * handle. Items with handles are appended to vectors and not removed here; a handle is the item's
 * position plus one, which keeps it valid as the store grows. Each item sits behind its own
 * unique_ptr, so its address holds as well. Models are read on first request, with failures
 * remembered and logged once per key through modelProblem(). loadFolder() parses both JSON files
 * into temporary lists and adds the entries only when all of them have passed.
 */
#include "engine/scene/Assets.h"

#include <nlohmann/json.hpp>

#include "engine/scene/JsonNumbers.h"
#include "engine/scene/Primitives.h"
#include "engine/services/DevLog.h"
#include "engine/services/JsonInput.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Round shapes smaller on screen than this (largest half-extent over distance)
// lose nothing visible with half their facets.
constexpr float kCoarseBelow = 0.04f;

// Turns a handle back into its item: with three items, id 3 gives items[2], while id 4 and the
// empty handle give null. Testing h first matters, since id 0 minus one would wrap to a huge
// index.
template <class Handle, class Item>
Item* at(const std::vector<std::unique_ptr<Item>>& items, Handle h) {
    return h && h.id <= items.size() ? items[h.id - 1].get() : nullptr;
}

// An unknown name gives the empty handle. The std::less<> comparator lets the map be searched by
// string_view without building a string.
template <class Handle>
Handle named(const std::map<std::string, Handle, std::less<>>& names, std::string_view name) {
    const auto it = names.find(name);
    return it == names.end() ? Handle{} : it->second;
}

}  // namespace

Assets::Assets() {
    // Handles follow the order of these calls, so moving or inserting one renumbers the meshes
    // after it.
    builtin_.box = addMesh("Box", makeBox());
    builtin_.cylinder = addMesh("Cylinder", makeCylinder());
    builtin_.sphere = addMesh("Sphere", makeSphere());
    builtin_.plane = addMesh("Plane", makePlane());
    // Needs a plane that addMesh() accepted, as the empty handle has no place to index.
    meshes_[builtin_.plane.id - 1]->twoSided = true;
    setCoarse(builtin_.cylinder, addMesh("Cylinder, coarse", makeCylinder(12)), kCoarseBelow);
    setCoarse(builtin_.sphere, addMesh("Sphere, coarse", makeSphere(6, 12)), kCoarseBelow);
}

// Model materials share the handle sequence with the named ones from addMaterial(), so an id is
// unique across both. Ownership goes to modelMaterials_ rather than the name map, so two model
// files can use the same material name without clashing.
Material& Assets::addModelMaterial(std::string name) {
    auto m = std::make_unique<Material>();
    m->name = std::move(name);
    // The raw pointer outlives the later std::move(m), which hands over ownership and leaves the
    // Material where it is.
    materialsByHandle_.push_back(m.get());
    m->handle_.id = static_cast<std::uint32_t>(materialsByHandle_.size());
    modelMaterials_.push_back(std::move(m));
    return *modelMaterials_.back();
}

const Model* Assets::model(std::string_view file, DevLog& log) {
    // A null entry counts as found, so a file that failed is not read again.
    if (const auto it = models_.find(file); it != models_.end()) return it->second.get();
    const std::string path = (folder_.empty() ? std::string(".") : folder_) + "/" + std::string(file);
    std::string error;
    std::unique_ptr<Model> m;
    if (file.empty()) error = "no file named";
    std::vector<std::string> textureProblems;
    if (!file.empty()) m = loadModel(*this, path, std::string(file), error, &textureProblems);
    // Texture problems are reported even when the model itself loaded. Each text is its own key,
    // so the same problem met through two models is logged once.
    for (const std::string& p : textureProblems) modelProblem(p, p, log);
    if (!m) modelProblem(path, "model " + path + ": " + error + "; drawn as a placeholder box", log);
    // Stores the result under the name as asked for, null included, which is what makes the early
    // return above cover failures.
    return models_.emplace(std::string(file), std::move(m)).first->second.get();
}

void Assets::modelProblem(const std::string& key, std::string_view message, DevLog& log) {
    if (!placeholder_) {
        // Made when first needed, so that a run whose models all load has the handles it always had.
        Material& marked = addModelMaterial("Missing model");
        marked.color = {1.0f, 0.0f, 1.0f, 1.0f};
        marked.emissive = {0.5f, 0.0f, 0.5f, 1.0f};
        placeholder_ = marked.handle();
    }
    // emplace() reports true only when the key is new, so repeats stay silent even if their
    // message differs.
    if (reported_.emplace(key, true).second) log.error(message);
}

Material* Assets::material(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

Material* Assets::material(MaterialHandle handle) const {
    return handle && handle.id <= materialsByHandle_.size() ? materialsByHandle_[handle.id - 1] : nullptr;
}

AudioClip* Assets::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

// Asking for an existing name returns the same object with its colours and handle untouched, so
// pointers to it stay good. A new one gets the next handle: after five materials of either kind,
// it is 6.
Material& Assets::addMaterial(std::string name) {
    auto& slot = materials_[name];
    if (!slot) {
        slot = std::make_unique<Material>();
        materialsByHandle_.push_back(slot.get());
        slot->handle_.id = static_cast<std::uint32_t>(materialsByHandle_.size());
    }
    // The name may be moved only now, after it has served as the map key.
    slot->name = std::move(name);
    return *slot;
}

AudioClip& Assets::addClip(std::string name) {
    auto& slot = clips_[name];
    if (!slot) slot = std::make_unique<AudioClip>();
    slot->name = std::move(name);
    return *slot;
}

// Starts from the first vertex rather than from zero, so the box does not stretch to the origin: x
// values 2 and 5 give 2 to 5, not 0 to 5. Without vertices the result is a default Bounds.
Bounds boundsOf(const MeshData& data) {
    if (data.vertices.empty()) return {};
    Bounds b{data.vertices.front().position, data.vertices.front().position};
    for (const Vertex& v : data.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

MeshHandle Assets::addMesh(std::string name, MeshData data) {
    if (data.indices.empty() || data.indices.size() % 3 != 0) return {};
    // Also catches an empty vertex list, because even index 0 is then out of range.
    for (const std::uint16_t i : data.indices)
        if (i >= data.vertices.size()) return {};
    auto mesh = std::make_unique<Mesh>();
    mesh->name = name;
    // The bounds must be taken before the data is moved away on the next line.
    mesh->bounds = boundsOf(data);
    mesh->data = std::move(data);
    meshes_.push_back(std::move(mesh));
    const MeshHandle handle{static_cast<std::uint32_t>(meshes_.size())};
    // Only the name is redirected when it was in use; the older mesh keeps its place in meshes_.
    meshNames_[std::move(name)] = handle;
    return handle;
}

const Mesh* Assets::mesh(MeshHandle handle) const {
    return at(meshes_, handle);
}

MeshHandle Assets::findMesh(std::string_view name) const {
    return named(meshNames_, name);
}

// Ignores an unknown `fine`, and refuses to make a mesh its own coarse version.
void Assets::setCoarse(MeshHandle fine, MeshHandle coarse, float below) {
    if (Mesh* m = at(meshes_, fine); m && fine != coarse) {
        m->coarse = coarse;
        m->coarseBelow = below;
    }
}

TextureHandle Assets::addTexture(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    // The sign checks come first because a negative int cast to size_t becomes huge. Casting
    // before multiplying keeps large sizes from overflowing int. A 2 x 2 texture needs exactly 16
    // bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return {};
    auto texture = std::make_unique<Texture>();
    texture->name = name;
    texture->width = width;
    texture->height = height;
    texture->rgba = std::move(rgba);
    textures_.push_back(std::move(texture));
    const TextureHandle handle{static_cast<std::uint32_t>(textures_.size())};
    textureNames_[std::move(name)] = handle;
    return handle;
}

const Texture* Assets::texture(TextureHandle handle) const {
    return at(textures_, handle);
}

TextureHandle Assets::findTexture(std::string_view name) const {
    return named(textureNames_, name);
}

namespace {

// A missing file is an empty list; anything unreadable, too large or not JSON is an error.
bool readJson(const std::string& path, json& out, DevLog& log) {
    JsonFile file = readJsonFile(path, kDataJson);
    // `out` is left as the caller made it; loadFolder() passes a null value and later skips that
    // list.
    if (file.status == JsonFile::Status::Missing) return true;
    if (!file.good()) {
        log.error(file.error);
        return false;
    }
    out = std::move(file.value);
    return true;
}

// Three numbers leave alpha at 1, so [0.2, 0.4, 0.6] becomes 0.2, 0.4, 0.6, 1. `c` is written only
// after all of them convert, so a failed read leaves it unchanged.
bool readColor(const json& j, Color& c) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!jsonToFloat(j[i], v[i])) return false;
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace

// materials.json: {"Name": {"color": [r, g, b(, a)], "emissive": [r, g, b], "sky": true,
//                           "horizon": [r, g, b], "haze": density per metre}}
// sounds/clips.json: {"Name": {"file": "sounds/x.wav", "seconds": 1.2}}
bool Assets::loadFolder(const std::string& assetDir, DevLog& log) {
    folder_ = assetDir;
    json mats, clips;
    const std::string matPath = assetDir + "/materials.json";
    const std::string clipPath = assetDir + "/sounds/clips.json";
    // Stops at the first failure, so the clips are not read when the materials are broken.
    bool ok = readJson(matPath, mats, log) && readJson(clipPath, clips, log);
    if (!ok) return false;
    // Check everything before taking anything, so a broken entry changes nothing.
    std::vector<Material> newMats;
    std::vector<AudioClip> newClips;
    if (!mats.is_null()) {
        if (!mats.is_object()) {
            log.error(matPath + ": must be an object of materials");
            return false;
        }
        for (auto it = mats.begin(); it != mats.end(); ++it) {
            Material m;
            m.name = it.key();
            const json& v = *it;
            // The order matters: a const json may be indexed only with a key it has, so contains()
            // goes before each lookup. The colours are stored in `m` as they are checked; sky and
            // haze are only checked here.
            if (!v.is_object() || !v.contains("color") || !readColor(v["color"], m.color) ||
                (v.contains("horizon") && !readColor(v["horizon"], m.horizon)) ||
                (v.contains("emissive") && !readColor(v["emissive"], m.emissive)) ||
                (v.contains("sky") && !v["sky"].is_boolean()) ||
                (v.contains("haze") && (!v["haze"].is_number() || v["haze"].get<double>() < 0.0 ||
                                        v["haze"].get<double>() > 1.0))) {
                log.error(
                    matPath + ": material '" + it.key() +
                    "' needs \"color\": [r, g, b] (and optional emissive, sky, horizon, haze from 0 to 1)");
                return false;
            }
            // value() throws on a wrong type, which the checks above have ruled out; it supplies
            // the default when the key is absent.
            m.sky = v.value("sky", false);
            m.haze = v.value("haze", 0.0f);
            newMats.push_back(std::move(m));
        }
    }
    if (!clips.is_null()) {
        if (!clips.is_object()) {
            log.error(clipPath + ": must be an object of clips");
            return false;
        }
        for (auto it = clips.begin(); it != clips.end(); ++it) {
            const json& v = *it;
            if (!v.is_object() || !v.contains("file") || !v["file"].is_string() ||
                (v.contains("seconds") && !v["seconds"].is_number())) {
                log.error(clipPath + ": clip '" + it.key() + "' needs \"file\" (and optional \"seconds\")");
                return false;
            }
            AudioClip c;
            c.name = it.key();
            c.file = v["file"].get<std::string>();
            c.seconds = v.value("seconds", 1.0);
            newClips.push_back(std::move(c));
        }
    }
    // Reloading a known name overwrites the object in place, so existing pointers and handles see
    // the new values. Settings the file leaves out return to their defaults, and materials it does
    // not mention stay as they are.
    for (Material& m : newMats) {
        Material& slot = addMaterial(m.name);
        // The parsed material has an empty handle, and the assignment below would copy that over
        // the slot's own.
        m.handle_ = slot.handle_;
        slot = std::move(m);
    }
    // std::move is only a cast, so c.name is still whole when addClip() copies it.
    for (AudioClip& c : newClips) addClip(c.name) = std::move(c);
    return true;
}

}  // namespace engine
