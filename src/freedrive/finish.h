#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// The finish line: celebrates in slow motion, stops the vehicle, records the
// level as completed and shows the completion panel. `finish5` is the same
// line under the second name levels use for it.
class finish : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> levelcomplete;
    engine::Ref<engine::SceneObject> celebration;
    engine::Ref<engine::Text> num;
    int value = 0;
    engine::Ref<engine::SceneObject> car;
    engine::Ref<engine::AudioSource> Celebsong;
    engine::Ref<engine::AudioSource> gamePlaySound;
    engine::Ref<engine::SceneObject> timer;
    engine::Ref<engine::SceneObject> loading;

    void onTriggerEnter(engine::BoxCollider& other) override;

    engine::Sequence wait();

    static void describe(engine::ClassBuilder<finish>& c);

  protected:
    template <class T>
    static void describeFinishLine(engine::ClassBuilder<T>& c);

  private:
    void stopCar();
};

template <class T>
void finish::describeFinishLine(engine::ClassBuilder<T>& c) {
    c.field("levelcomplete", &T::levelcomplete)
        .field("celebration", &T::celebration)
        .field("num", &T::num)
        .field("value", &T::value)
        .field("car", &T::car)
        .field("Celebsong", &T::Celebsong)
        .field("gamePlaySound", &T::gamePlaySound)
        .field("timer", &T::timer)
        .field("loading", &T::loading);
    c.sequence("wait", &T::wait);
}

}  // namespace game
