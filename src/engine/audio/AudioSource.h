#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Assets.h"

namespace engine {

template <class T>
class ClassBuilder;

// A sound on an object: play from the start, stop, is-playing, swap the clip.
// The listener's volume and pause (on World) act on every source.
class AudioSource : public Component {
  public:
    Ref<AudioClip> clip;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1.0f;

    void play();
    void stop();
    bool isPlaying() const;
    int timesPlayed() const { return timesPlayed_; }

    static void describe(ClassBuilder<AudioSource>& c);

    void onEnable() override;
    void onDisable() override;

  private:
    bool playing_ = false;
    std::int64_t startedRealNs_ = 0;
    int timesPlayed_ = 0;
};

}  // namespace engine
