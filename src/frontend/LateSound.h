#pragma once

// The sound device opens after the first frame is on the screen: on a machine
// with no device, SDL's audio start waits on its driver for a tenth of a
// second, which the first frame must not. Until then this stands in for the
// mixer. What was asked for meanwhile is not lost: the sources still playing
// in the scene and the voices started are played once the device is open.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundOutput.h"

namespace engine {
class DevLog;
class Scene;
}  // namespace engine

namespace frontend {

class MixerSound;

// The scene's sources that are playing now, in scene order.
std::vector<const engine::AudioSource*> playingSources(const engine::Scene& scene);

class LateSound final : public engine::SoundOutput {
  public:
    LateSound();
    ~LateSound() override;
    LateSound(const LateSound&) = delete;
    LateSound& operator=(const LateSound&) = delete;

    void play(const engine::AudioSource& source, const engine::AudioClip& clip) override;
    void stop(const engine::AudioSource& source) override;
    void listenerChanged(float volume, bool paused) override;
    void startVoice(const engine::SoundVoice& voice, const engine::AudioClip& clip) override;
    void adjustVoice(const engine::SoundVoice& voice) override;
    void stopVoice(const engine::SoundVoice& voice) override;

    void setMasterVolume(float volume);
    void setHeld(bool held);

    // Opens the device once and plays `playing` and the voices started so far;
    // false, with the reason in `message`, when there is no device (the game
    // then plays silently, and later calls do nothing).
    bool open(const std::string& assetFolder, engine::DevLog& log,
              const std::vector<const engine::AudioSource*>& playing, std::string& message);
    bool tried() const { return tried_; }

  private:
    std::unique_ptr<MixerSound> mixer_;
    bool tried_ = false;
    // Only while the device is not open yet. The voices are their owners', who
    // stop them before they go; the clips live as long as the asset store.
    std::map<const engine::SoundVoice*, const engine::AudioClip*> voices_;
    float listenerVolume_ = 1.0f, masterVolume_ = 1.0f;
    bool listenerPaused_ = false, held_ = false;
};

}  // namespace frontend
