/*
 * A behaviour for choosing a level: Setlevelnumber is the way in and starts LevelSelectionAds,
 * which ends by changing the scene.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class LevelSelection : public engine::Behaviour {
  public:
    // The level in play. Cenable reads it too and raises it from 1 to 2 or from 2 to 3, so it can
    // differ from the number chosen here.
    static inline int levelnumber = 0;
    engine::Ref<engine::SceneObject> panal;
    engine::Ref<engine::SceneObject> L2;
    engine::Ref<engine::SceneObject> L3;
    engine::Ref<engine::SceneObject> L4;
    engine::Ref<engine::SceneObject> L5;
    engine::Ref<engine::SceneObject> L6;
    engine::Ref<engine::SceneObject> L7;
    engine::Ref<engine::SceneObject> L8;
    engine::Ref<engine::SceneObject> L9;
    engine::Ref<engine::SceneObject> L10;
    engine::Ref<engine::SceneObject> L11;
    engine::Ref<engine::SceneObject> L12;

    void onStart() override;

    void Setlevelnumber(int i);

    engine::Sequence LevelSelectionAds();

    static void describe(engine::ClassBuilder<LevelSelection>& c);
};

}  // namespace game
