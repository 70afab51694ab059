/*
 * Adds a second, see-through copy of the player's vehicle to a frame at a given pose. The model
 * pieces of the active objects at or below the "Player" object are gathered first, then each is
 * moved by one shared transform and queued as a transparent draw with its own instance.
 */
#include "frontend/GhostView.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderers.h"

namespace frontend {
namespace {

bool within(const engine::SceneObject& o, const engine::SceneObject& root) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

glm::vec4 colourOf(const engine::Material* m) {
    return m ? glm::vec4(m->color.r, m->color.g, m->color.b, m->color.a) : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
}

}  // namespace

void appendGhost(SceneFrame& frame, const engine::Scene& scene, const glm::vec3& position,
                 const glm::quat& rotation, float alpha) {
    const engine::SceneObject* player = scene.findWithTag("Player");
    if (!player || !player->activeInHierarchy() || !frame.assets) return;
    // The pieces as the player's vehicle stands now, carried over to where the best run was.
    const glm::mat4 here =
        glm::translate(glm::mat4(1.0f), player->position()) * glm::mat4_cast(player->rotation());
    const glm::mat4 there =
        glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    // Undoes the player's pose, then applies the ghost's, so pieces keep their places relative to
    // the vehicle. Without rotation, a player at x = 10 and a ghost at x = 25 take a piece from 11
    // to 26.
    const glm::mat4 move = there * glm::inverse(here);
    std::vector<ModelPiece> pieces;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || !within(*o, *player)) continue;
        for (const auto& comp : o->components())
            if (const auto* mr = engine::componentAs<const engine::ModelRenderer>(comp.get()); mr && mr->enabled())
                appendModelPieces(*mr, *frame.assets, pieces);
    }
    for (const ModelPiece& p : pieces) {
        glm::vec4 colour = colourOf(p.material);
        colour.a *= alpha;
        // The draw refers to its instance by index, so the size must be read before the instance
        // is appended below.
        frame.transparent.push_back({p.mesh, p.material ? p.material->handle() : engine::MaterialHandle{},
                                     frame.instances.size(), 1});
        frame.instances.push_back({move * p.model, colour});
    }
}

}  // namespace frontend
