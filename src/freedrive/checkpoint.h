#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// A gate on the route: passed once, it hands over to the next gate so the
// gates show one at a time in route order.
class checkpoint : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> NextcheckPoint;
    engine::Ref<engine::Text> num;
    int value = 0;
    engine::Ref<engine::AudioSource> Song;

    void onTriggerEnter(engine::BoxCollider& other) override;

    static void describe(engine::ClassBuilder<checkpoint>& c);
};

}  // namespace game
