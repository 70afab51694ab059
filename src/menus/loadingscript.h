/*
 * Declares the behaviour that switches from a privacy panel to a menu and can open the policy
 * page.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class loadingscript : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> Menu;
    engine::Ref<engine::SceneObject> Privacy;

    void update() override;

    void WaitforLoad();
    void privacy();

    static void describe(engine::ClassBuilder<loadingscript>& c);
};

}  // namespace game
