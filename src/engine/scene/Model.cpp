/*
 * Reads a glTF file into a Model: a flat list of nodes with their matrices, lamps and drawable
 * parts, plus overall bounds and a triangle count. loadModel() checks the file, lets tinygltf
 * parse it and runs a Builder, which makes the materials first and then walks the node tree,
 * reading each primitive through Readers and putting its mesh in the asset store. Structural
 * errors are thrown as Failure and become loadModel()'s error text, while an unreadable shared
 * image just adds to a list of problems. Assets added before a failure are not taken out again
 * here.
 */
#include "engine/scene/Model.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Assets.h"

// The one translation unit that holds the glTF reader and the image decoder
// behind it. Writing images is never needed.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <tiny_gltf.h>

namespace engine {

// Names must match exactly, case included. A node that gets None here takes its parent's lamp in
// Builder::node(), so naming a group covers what hangs below it.
Lamp lampNamed(std::string_view nodeName) {
    if (nodeName == "BrakeLamps") return Lamp::Brake;
    if (nodeName == "HeadLamps") return Lamp::Head;
    if (nodeName == "Indicator_L") return Lamp::IndicatorLeft;
    if (nodeName == "Indicator_R") return Lamp::IndicatorRight;
    if (nodeName == "Signal_Red") return Lamp::Red;
    if (nodeName == "Signal_Amber") return Lamp::Amber;
    if (nodeName == "Signal_Green") return Lamp::Green;
    return Lamp::None;
}

// The first match wins when names repeat; -1 means no such node.
int Model::find(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The node itself comes first and the indices rise. With parents {-1, 0, 0, 1}, subtree(1) starts
// as {1}, passes over node 2 and adds node 3. An index out of range gives an empty list.
std::vector<int> Model::subtree(int node) const {
    std::vector<int> out;
    if (node < 0 || node >= static_cast<int>(nodes.size())) return out;
    out.push_back(node);
    // Parents come first, so one pass in order finds every descendant.
    for (std::size_t i = static_cast<std::size_t>(node) + 1; i < nodes.size(); ++i)
        for (const int in : out)
            if (nodes[i].parent == in) {
                out.push_back(static_cast<int>(i));
                // Needed for more than speed: push_back may move the vector that this inner loop
                // is walking.
                break;
            }
    return out;
}

namespace {

// Carries the reason from any depth of the build to the catch in loadModel().
struct Failure {
    std::string why;
};

// An accessor's elements as floats (or indices), checked against the bytes
// really there: a file that lies about its sizes is refused, never read past.
class Reader {
  public:
    // All size checks happen here, so component() and index() do none: callers must keep i below
    // count() and c below components().
    Reader(const tinygltf::Model& m, int accessor, const std::string& what) : what_(what) {
        if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size()))
            throw Failure{what + " names accessor " + std::to_string(accessor) +
                          ", which the file does not have"};
        a_ = &m.accessors[static_cast<std::size_t>(accessor)];
        if (a_->sparse.isSparse) throw Failure{what + ": sparse accessors are not read"};
        if (a_->bufferView < 0 || a_->bufferView >= static_cast<int>(m.bufferViews.size()))
            throw Failure{what + ": accessor " + std::to_string(accessor) + " has no buffer view"};
        const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a_->bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
            throw Failure{what + ": buffer view " + std::to_string(a_->bufferView) + " has no buffer"};
        const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
        components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a_->type));
        componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a_->componentType));
        // tinygltf answers -1 for a type it does not know; this must be caught before the product
        // is used as a size.
        if (components_ <= 0 || componentSize_ <= 0) throw Failure{what + ": unknown element type"};
        const std::size_t element = static_cast<std::size_t>(components_ * componentSize_);
        // A stride of 0 means tightly packed, so a float VEC3 advances by 12 bytes.
        stride_ = v.byteStride ? v.byteStride : element;
        const std::size_t start = v.byteOffset + a_->byteOffset;
        // The last element needs its own bytes but not a full stride: ten elements of 12 bytes at
        // stride 32 from offset 0 take 32 * 9 + 12 = 300 bytes, not 320.
        const std::size_t need = a_->count == 0 ? 0 : start + stride_ * (a_->count - 1) + element;
        if (v.byteOffset + v.byteLength > data.size())
            throw Failure{what + ": buffer view " + std::to_string(a_->bufferView) +
                          " runs past the end of its buffer (" + std::to_string(v.byteOffset + v.byteLength) +
                          " bytes of " + std::to_string(data.size()) + ")"};
        // The view was checked against its buffer above, so staying inside the view is enough
        // here. A stride smaller than the element would make neighbours overlap and is refused
        // too.
        if (need > v.byteOffset + v.byteLength || stride_ < element)
            throw Failure{what + " reads past the end of its buffer view (" +
                          std::to_string(need - v.byteOffset) + " bytes of " + std::to_string(v.byteLength) +
                          ")"};
        base_ = data.data() + start;
    }
    std::size_t count() const { return a_->count; }
    int components() const { return components_; }
    bool floats() const { return a_->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT; }

    float component(std::size_t i, int c) const {
        const unsigned char* p = base_ + i * stride_ + static_cast<std::size_t>(c * componentSize_);
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied byte by byte because an offset from the file need not be aligned for a
                // float.
                std::memcpy(&f, p, sizeof f);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Normalised integers map to 0 to 1, so 255 gives 1.0 and 51 gives 0.2; others
                // keep their plain value.
                return a_->normalized ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, sizeof s);
                return a_->normalized ? s / 65535.0f : s;
            }
            default:
                throw Failure{what_ + ": a component type the game does not read"};
        }
    }
    // Accepts indices up to 32 bits wide. part() compares them with the vertex count before it
    // narrows them.
    std::uint32_t index(std::size_t i) const {
        const unsigned char* p = base_ + i * stride_;
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, sizeof s);
                return s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, sizeof u);
                return u;
            }
            default:
                throw Failure{what_ + ": indices must be unsigned integers"};
        }
    }

  private:
    std::string what_;
    // This and base_ point into the parsed glTF model, which must outlive the Reader.
    const tinygltf::Accessor* a_ = nullptr;
    int components_ = 0, componentSize_ = 0;
    std::size_t stride_ = 0;
    const unsigned char* base_ = nullptr;
};

glm::mat4 localOf(const tinygltf::Node& n) {
    // A full matrix takes precedence, and translation, rotation and scale are then not looked at.
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        // Both glTF and glm store columns first: element 12 lands in m[3][0], the x of the
        // translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Built up as translation * rotation * scale, so a vertex is scaled first and moved last.
    // Parts that are absent count as identity.
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(
            m, glm::vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                         static_cast<float>(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while the glm constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
        m = glm::scale(m, glm::vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                    static_cast<float>(n.scale[2])));
    return m;
}

// Three numbers get alpha 1; fewer than three give the fallback.
Color colorOf(const std::vector<double>& v, Color fallback) {
    if (v.size() < 3) return fallback;
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
            v.size() > 3 ? static_cast<float>(v[3]) : 1.0f};
}

// Good for one build() call. It keeps references to the assets, the parsed file, the file name and
// the problem list, so all of these must outlive it.
class Builder {
  public:
    Builder(Assets& assets, const tinygltf::Model& gltf, const std::string& file, std::string folder,
            std::vector<std::string>& problems)
        : assets_(assets), gltf_(gltf), file_(file), folder_(std::move(folder)), problems_(problems) {}

    std::unique_ptr<Model> build() {
        auto model = std::make_unique<Model>();
        model_ = model.get();
        model->file = file_;
        // Must run before any node, because part() looks materials up by their glTF index.
        materials();
        // tinygltf leaves defaultScene at -1 when the file names none; the first scene is used
        // then.
        const int sceneIndex = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
        // A file without that scene has its whole node list taken as roots.
        std::vector<int> roots;
        if (sceneIndex < static_cast<int>(gltf_.scenes.size()))
            roots = gltf_.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
        else
            for (std::size_t i = 0; i < gltf_.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
        // Shared by all roots, so a node reached from two of them is caught as well as a loop.
        std::vector<bool> seen(gltf_.nodes.size(), false);
        for (const int r : roots) node(r, -1, seen);
        if (model->triangles == 0) throw Failure{"no triangles to draw"};
        return model;
    }

  private:
    void materials() {
        std::map<std::string, MaterialHandle, std::less<>> byName;
        for (std::size_t i = 0; i < gltf_.materials.size(); ++i) {
            const tinygltf::Material& g = gltf_.materials[i];
            // A material the asset store already has under this name is used as it is, and the
            // file's own colours and texture for it are ignored.
            Material* m = assets_.material(g.name);
            if (!m) {
                // Named after the file, so equal names in two models stay apart; an unnamed
                // material uses its index, as in "car.glb#2".
                Material& own =
                    assets_.addModelMaterial(file_ + "#" + (g.name.empty() ? std::to_string(i) : g.name));
                own.color = colorOf(g.pbrMetallicRoughness.baseColorFactor, own.color);
                own.emissive = colorOf(g.emissiveFactor, own.emissive);
                // Emissive colour has no alpha in glTF, so it is set whether the colour came from
                // the file or from the fallback.
                own.emissive.a = 1.0f;
                own.texture = texture(g.pbrMetallicRoughness.baseColorTexture.index);
                m = &own;
            }
            // materials_, names_ and lit_ run in parallel, with one entry per glTF material in
            // file order, so a primitive's material number indexes all three.
            materials_.push_back(m->handle());
            names_.push_back(g.name);
            byName[g.name] = m->handle();
        }
        // A second pass, because the lit twin may come later in the file. "Lamp" is paired with
        // "Lamp_On"; a material without a twin gets an empty handle.
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const auto it = byName.find(names_[i] + "_On");
            lit_.push_back(it == byName.end() ? MaterialHandle{} : it->second);
        }
    }

    TextureHandle texture(int index) {
        // A negative index is how tinygltf says that the material has no texture.
        if (index < 0) return {};
        if (index >= static_cast<int>(gltf_.textures.size()))
            throw Failure{"a material names texture " + std::to_string(index) +
                          ", which the file does not have"};
        const int source = gltf_.textures[static_cast<std::size_t>(index)].source;
        if (source < 0 || source >= static_cast<int>(gltf_.images.size()))
            throw Failure{"texture " + std::to_string(index) + " has no image"};
        const tinygltf::Image& img = gltf_.images[static_cast<std::size_t>(source)];
        // With TINYGLTF_NO_EXTERNAL_IMAGE the reader leaves images in separate files undecoded, so
        // they arrive with a uri and no pixels. Embedded ones come already decoded.
        if (img.image.empty() && !img.uri.empty()) return shared(img.uri);
        if (img.component != 4 || img.bits != 8 || img.width <= 0 || img.height <= 0)
            throw Failure{"image " + std::to_string(source) + " is not 8-bit colour"};
        const std::string name = file_ + "#image" + std::to_string(source);
        // Keyed by image and not by texture, so two textures over one image share a single asset.
        if (const TextureHandle t = assets_.findTexture(name)) return t;
        const TextureHandle t = assets_.addTexture(name, img.width, img.height, img.image);
        if (!t) throw Failure{"image " + std::to_string(source) + " has the wrong number of pixels"};
        return t;
    }

    // An image file beside the models, shared by every model that names it (an
    // atlas): read once. One that is missing or broken costs only its pixels:
    // the material keeps its plain colour and the model is drawn.
    TextureHandle shared(const std::string& uri) {
        const std::filesystem::path dir = std::filesystem::path(file_).parent_path();
        // Taken relative to the model's folder and normalised, so different routes to one image
        // give one name: "models/cars/van.glb" with "../atlas.png" becomes "models/atlas.png".
        const std::string name = (dir / uri).lexically_normal().generic_string();
        if (const TextureHandle t = assets_.findTexture(name)) return t;
        const std::string path = (std::filesystem::path(folder_) / name).string();
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for RGBA whatever the file holds; channels receives the file's own
        // count, and the copy below relies on four bytes per pixel.
        stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
        if (!pixels) {
            std::error_code ec;
            const char* why =
                std::filesystem::is_regular_file(path, ec) ? stbi_failure_reason() : "no such file";
            // Nothing is stored for the failed name, so a later material that uses the image tries
            // again and reports again.
            problems_.push_back("texture " + path + " (for " + file_ + "): " + (why ? why : "unreadable") +
                                "; drawn in its plain colour");
            return {};
        }
        // Copied before stbi_image_free() releases the decoder's buffer. Widening each factor
        // first keeps the product from being computed in int.
        std::vector<std::uint8_t> rgba(
            pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        stbi_image_free(pixels);
        return assets_.addTexture(name, w, h, std::move(rgba));
    }

    // Adds one node and then, depth first, its children. parent is an index into the model's list,
    // not the glTF index, and the parent must already be in that list.
    void node(int index, int parent, std::vector<bool>& seen) {
        if (index < 0 || index >= static_cast<int>(gltf_.nodes.size()))
            throw Failure{"the scene names node " + std::to_string(index) + ", which the file does not have"};
        if (seen[static_cast<std::size_t>(index)])
            throw Failure{"node " + std::to_string(index) + " is reached twice (a loop in the tree)"};
        // Marked before the children are visited, so a child that leads back here is refused
        // instead of recursing without end.
        seen[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& g = gltf_.nodes[static_cast<std::size_t>(index)];
        ModelNode n;
        n.name = g.name;
        n.parent = parent;
        n.local = localOf(g);
        // The parent's global matrix is final by now, so one product takes this node's points to
        // model space.
        n.global = parent < 0 ? n.local : model_->nodes[static_cast<std::size_t>(parent)].global * n.local;
        n.lamp = lampNamed(n.name);
        // The parent has already taken over its own parent's lamp, so the value passes down
        // through any number of levels until a node has its own.
        if (n.lamp == Lamp::None && parent >= 0)
            n.lamp = model_->nodes[static_cast<std::size_t>(parent)].lamp;
        if (g.mesh >= 0) {
            if (g.mesh >= static_cast<int>(gltf_.meshes.size()))
                throw Failure{"node '" + g.name + "' names mesh " + std::to_string(g.mesh) +
                              ", which the file does not have"};
            const tinygltf::Mesh& mesh = gltf_.meshes[static_cast<std::size_t>(g.mesh)];
            // Needs n.global from above for the bounds and the area.
            for (std::size_t p = 0; p < mesh.primitives.size(); ++p)
                n.parts.push_back(part(mesh, g.mesh, p, n.global));
        }
        // The index is taken just before the push, and the push comes before the children. This
        // gives the parents-first order that subtree() depends on. n is moved from here, so the
        // loop below reads g.
        const int self = static_cast<int>(model_->nodes.size());
        model_->nodes.push_back(std::move(n));
        for (const int c : g.children) node(c, self, seen);
    }

    // Turns one primitive into a mesh asset and its material handles. The vertices stay in the
    // node's own space; global is used to grow the model's bounds and to measure the area.
    ModelPart part(const tinygltf::Mesh& mesh, int meshIndex, std::size_t p, const glm::mat4& global) {
        const tinygltf::Primitive& prim = mesh.primitives[p];
        const std::string what = "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p);
        // -1 means that the file gave no mode, and glTF's default is triangles.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
            throw Failure{what + ": only triangles are drawn"};
        const auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) throw Failure{what + " has no POSITION"};
        const Reader positions(gltf_, pos->second, what + " POSITION");
        if (positions.components() != 3 || !positions.floats())
            throw Failure{what + ": POSITION must be float VEC3"};
        // Indices are stored in 16 bits: 65535 vertices are allowed and the highest index is then
        // 65534.
        if (positions.count() > std::numeric_limits<std::uint16_t>::max())
            throw Failure{what + " has more than 65535 vertices"};
        MeshData data;
        data.vertices.resize(positions.count());
        for (std::size_t i = 0; i < positions.count(); ++i)
            data.vertices[i].position = {positions.component(i, 0), positions.component(i, 1),
                                         positions.component(i, 2)};
        if (const auto nor = prim.attributes.find("NORMAL"); nor != prim.attributes.end()) {
            const Reader normals(gltf_, nor->second, what + " NORMAL");
            // One per vertex is required because the loop writes straight into the vertices sized
            // from POSITION.
            if (normals.components() != 3 || normals.count() != positions.count())
                throw Failure{what + ": NORMAL must be VEC3, one per vertex"};
            for (std::size_t i = 0; i < normals.count(); ++i)
                data.vertices[i].normal = {normals.component(i, 0), normals.component(i, 1),
                                           normals.component(i, 2)};
        }
        if (const auto uv = prim.attributes.find("TEXCOORD_0"); uv != prim.attributes.end()) {
            const Reader uvs(gltf_, uv->second, what + " TEXCOORD_0");
            // No float test as for POSITION: normalised unsigned integers are allowed, and
            // component() scales them to 0 to 1.
            if (uvs.components() != 2 || uvs.count() != positions.count())
                throw Failure{what + ": TEXCOORD_0 must be VEC2, one per vertex"};
            for (std::size_t i = 0; i < uvs.count(); ++i)
                data.vertices[i].uv = {uvs.component(i, 0), uvs.component(i, 1)};
        }
        if (prim.indices >= 0) {
            const Reader indices(gltf_, prim.indices, what + " indices");
            data.indices.resize(indices.count());
            for (std::size_t i = 0; i < indices.count(); ++i) {
                const std::uint32_t v = indices.index(i);
                // Compared at full width, since narrowing first would turn 65536 into 0 and let it
                // pass.
                if (v >= data.vertices.size())
                    throw Failure{what + ": index " + std::to_string(v) + " is past its " +
                                  std::to_string(data.vertices.size()) + " vertices"};
                data.indices[i] = static_cast<std::uint16_t>(v);
            }
        } else {
            // Without an index list the vertices are taken in order, three to a triangle.
            for (std::size_t i = 0; i < data.vertices.size(); ++i)
                data.indices.push_back(static_cast<std::uint16_t>(i));
        }
        // Seven indices, for example, would leave one over after two triangles.
        if (data.indices.empty() || data.indices.size() % 3 != 0)
            throw Failure{what + ": its index count is not a whole number of triangles"};
        ModelPart out;
        // A primitive without a material keeps the empty handles of a new ModelPart.
        if (prim.material >= 0) {
            if (prim.material >= static_cast<int>(materials_.size()))
                throw Failure{what + " names material " + std::to_string(prim.material) +
                              ", which the file does not have"};
            const auto m = static_cast<std::size_t>(prim.material);
            out.material = materials_[m];
            out.paint = names_[m] == "Paint";
            out.lit = lit_[m];
        }
        const Bounds b = boundsOf(data);
        // Transforms the eight corners of the local box, not every vertex, so a rotated part may
        // get a box larger than it needs. The bits of corner pick the sides: 5 is max x, min y,
        // max z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 c((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                              (corner & 4) ? b.max.z : b.min.z);
            const glm::vec3 w(global * glm::vec4(c, 1.0f));
            // The first corner of the first part starts the bounds, so that the origin is not
            // drawn in by default. No triangles counted yet marks that moment, which is why the
            // count is raised after this loop.
            if (model_->triangles == 0 && corner == 0) model_->bounds = {w, w};
            model_->bounds.min = glm::min(model_->bounds.min, w);
            model_->bounds.max = glm::max(model_->bounds.max, w);
        }
        model_->triangles += static_cast<int>(data.indices.size() / 3);
        for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3) {
            const auto at = [&](std::size_t k) {
                return glm::vec3(global * glm::vec4(data.vertices[data.indices[i + k]].position, 1.0f));
            };
            // Half the length of the cross product of two edges, taken in model space so that node
            // scale counts: legs of 3 and 4 at a right angle give 12 / 2 = 6.
            out.area += 0.5f * glm::length(glm::cross(at(1) - at(0), at(2) - at(0)));
        }
        // Moves the vertex data away, so everything measured from it has to come before this.
        out.mesh = assets_.addMesh(file_ + "#" + std::to_string(meshIndex) + "." + std::to_string(p),
                                   std::move(data));
        if (!out.mesh) throw Failure{what + " cannot be drawn"};
        return out;
    }

    Assets& assets_;
    const tinygltf::Model& gltf_;
    const std::string& file_;
    std::string folder_;
    std::vector<std::string>& problems_;
    // Not owned: build() holds the model and returns it. Set before the first node is read.
    Model* model_ = nullptr;
    std::vector<MaterialHandle> materials_, lit_;
    std::vector<std::string> names_;
};

}  // namespace

// Returns null with the reason in error when the model cannot be used. textureProblems may be
// null, and it is written only on success, replacing what it held.
std::unique_ptr<Model> loadModel(Assets& assets, const std::string& path, const std::string& file,
                                 std::string& error, std::vector<std::string>* textureProblems) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return nullptr;
    }
    tinygltf::TinyGLTF reader;
    tinygltf::Model gltf;
    std::string warn;
    // The ending must be ".glb" in lower case; anything else is read as the JSON form.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? reader.LoadBinaryFromFile(&gltf, &error, &warn, path)
                           : reader.LoadASCIIFromFile(&gltf, &error, &warn, path);
    if (!ok) {
        // The reader may fail with no error text, so its warning stands in, then a fixed phrase.
        if (error.empty()) error = warn.empty() ? "not a glTF file" : warn;
        // Trailing newlines, spaces and full stops go, so that the text sits neatly inside the
        // brackets below.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ' || error.back() == '.'))
            error.pop_back();
        error = "not a readable glTF file (" + error + ")";
        return nullptr;
    }
    // The first required extension ends the load. One listed merely as used does not, since such a
    // file can be read without it.
    for (const std::string& ext : gltf.extensionsRequired) {
        error = "needs the glTF extension " + ext + ", which the game does not read";
        return nullptr;
    }
    try {
        // The folder the scene's names start from: `path` ends with `file`.
        std::string folder = path.size() >= file.size() ? path.substr(0, path.size() - file.size()) : "";
        // Empty when path and file are the same; shared images are then looked up from the working
        // directory. Otherwise "data/models/a.glb" with "models/a.glb" gives "data/".
        if (folder.empty()) folder = ".";
        std::vector<std::string> problems;
        auto model = Builder(assets, gltf, file, folder, problems).build();
        if (textureProblems) *textureProblems = std::move(problems);
        return model;
    } catch (const Failure& f) {
        error = f.why;
        return nullptr;
    }
}

}  // namespace engine
