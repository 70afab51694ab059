/*
 * Declares a behaviour with two objects that are hidden at different times, one at start, one on
 * request.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class load2 : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> loading;
    engine::Ref<engine::SceneObject> volumeofff;

    void onStart() override;

    void wait();

    static void describe(engine::ClassBuilder<load2>& c);
};

}  // namespace game
