/*
 * A behaviour that keeps one of several scene objects visible, chosen by an index that all its
 * instances share.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/scene/Assets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class CarSelection : public engine::Behaviour {
  public:
    // Index into t; static, so it outlives the instance.
    static inline int c = 0;
    engine::Ref<engine::Material> m;
    engine::Array<engine::Ref<engine::SceneObject>> t;

    void onStart() override;
    void update() override;

    void changecolor();
    void changecolor1();

    static void describe(engine::ClassBuilder<CarSelection>& c);

  private:
    void showOnlyVariant();
};

}  // namespace game
