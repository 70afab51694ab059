#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// A pick-up worth ten coins in the saved total the garage spends.
class coin : public engine::Behaviour {
  public:
    static constexpr int kWorth = 10;

    engine::Ref<engine::AudioSource> song;

    void onTriggerEnter(engine::BoxCollider& other) override;

    static void describe(engine::ClassBuilder<coin>& c);
};

}  // namespace game
