/*
 * Lists the settings of four render components by name for a ClassBuilder, registers each class,
 * and resolves which part of a model file a ModelRenderer shows. The model work has two stages:
 * preload() asks the asset store for the file, and awake() asks again, gets the kept result and
 * turns it into a node list and a matrix.
 */
#include "engine/render/Renderers.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Describe.h"

namespace engine {

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.field("shape", &MeshRenderer::shape)
        .field("center", &MeshRenderer::center)
        .field("size", &MeshRenderer::size)
        .field("material", &MeshRenderer::material)
        .field("castShadow", &MeshRenderer::castShadow);
}
REGISTER_CLASS(MeshRenderer)

void ModelRenderer::describe(ClassBuilder<ModelRenderer>& c) {
    c.field("model", &ModelRenderer::model)
        .field("node", &ModelRenderer::node)
        .field("material", &ModelRenderer::material)
        .field("center", &ModelRenderer::center)
        .field("size", &ModelRenderer::size)
        .field("turn", &ModelRenderer::turn)
        .field("wheel", &ModelRenderer::wheel)
        .field("castShadow", &ModelRenderer::castShadow)
        .field("boxBeyond", &ModelRenderer::boxBeyond);
}
REGISTER_CLASS(ModelRenderer)

void ModelRenderer::preload() {
    // The store keeps what it read, or why it could not, for awake() to find.
    world().assets().model(model, world().log());
}

void ModelRenderer::awake() {
    Assets& assets = world().assets();
    const Model* m = assets.model(model, world().log());
    if (!m) return;
    if (node.empty()) {
        // Node 0's subtree comes first, then that of each later node without a parent, so a file
        // with several roots is taken whole. Parents -1, 0, -1, 2 give nodes 0, 1, 2, 3.
        nodes_ = m->subtree(0);
        for (std::size_t i = 1; i < m->nodes.size(); ++i)
            if (m->nodes[i].parent < 0)
                for (const int n : m->subtree(static_cast<int>(i))) nodes_.push_back(n);
        fromModel_ = glm::mat4(1.0f);
    } else {
        const int n = m->find(node);
        if (n < 0) {
            // The key joins file and node, so many objects wanting the same absent node log one
            // error, with the first object's path.
            assets.modelProblem(model + "#" + node,
                                "model " + assets.folder() + "/" + model + ": no node '" + node + "' (for '" +
                                    object().path() + "'); drawn as a placeholder box",
                                world().log());
            return;
        }
        nodes_ = m->subtree(n);
        // Undoes the node's placement in the model: for a node shifted 2 along x, a point at x =
        // 2.5 lands at 0.5.
        fromModel_ = glm::inverse(m->nodes[static_cast<std::size_t>(n)].global);
    }
    // Set last, so loaded() stays null after either early return.
    loaded_ = m;
}

void SpriteRenderer::describe(ClassBuilder<SpriteRenderer>& c) {
    c.field("size", &SpriteRenderer::size).field("color", &SpriteRenderer::color);
}
REGISTER_CLASS(SpriteRenderer)

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane)
        .field("depth", &Camera::depth);
}
REGISTER_CLASS(Camera)

}  // namespace engine
