/*
 * Searches the scene's objects for one button name after another and clicks the first usable
 * match.
 */
#include "game/BackButton.h"

#include <string_view>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace game {

engine::Button* backButton(const engine::Scene& scene, bool outcomeShown) {
    for (const std::string_view name : {"Resume", "Back", "Pause"}) {
        // "Pause" is last in the list, so stopping here skips no other name.
        if (outcomeShown && name == "Pause") break;
        for (const auto& o : scene.objects()) {
            if (o->name() != name || !o->activeInHierarchy()) continue;
            auto* b = o->getComponent<engine::Button>();
            // An unusable match does not end the search: later namesakes, then later names, are
            // still tried.
            if (b && b->enabled() && b->interactable) return b;
        }
    }
    return nullptr;
}

bool pressBack(const engine::Scene& scene, bool outcomeShown) {
    engine::Button* b = backButton(scene, outcomeShown);
    return b && b->click();
}

}  // namespace game
