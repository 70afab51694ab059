#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// The level clock of the gameplay scene. Told from outside only through its
// two static signals.
class Timer : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> gameOverPanel;
    engine::Ref<engine::SceneObject> gamePlayPanel;
    engine::Ref<engine::SceneObject> loadpenal;
    engine::Ref<engine::AudioSource> timeEndAudio;
    engine::Ref<engine::Text> Timetxt;
    // 0 nothing, 1 time is up, 2 level completed.
    static inline int GameOverChecker = 0;
    static inline bool stop = false;
    // Seconds left; -1 or less once the countdown is over.
    int TimeCounter = 0;

    void onStart() override;
    void update() override;

    // Seconds allowed for bus level `level`, or -1 when the table has no entry.
    static int secondsFor(int level);

    static void describe(engine::ClassBuilder<Timer>& c);

  private:
    engine::Sequence TimeFunction();
    engine::Sequence LevelFailed();
};

}  // namespace game
