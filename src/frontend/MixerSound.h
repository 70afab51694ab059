#pragma once

// Sound through SDL2_mixer: each playing source holds a mixer channel, the
// listener volume times the player's master volume is the mixer's master
// volume, and the listener pause pauses every channel.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "engine/audio/SoundOutput.h"

namespace engine {
class DevLog;
}

namespace frontend {

class MixerSound : public engine::SoundOutput {
  public:
    // Opens the sound device; nullptr, with the reason in `message`, when there is none.
    static std::unique_ptr<MixerSound> open(std::string assetFolder, engine::DevLog& log,
                                            std::string& message);
    ~MixerSound() override;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    void play(const engine::AudioSource& source, const engine::AudioClip& clip) override;
    void stop(const engine::AudioSource& source) override;
    void listenerChanged(float volume, bool paused) override;

    void setMasterVolume(float volume);
    // The window lost focus: everything holds, whatever the game's pause says.
    void setHeld(bool held);

  private:
    MixerSound(std::string assetFolder, engine::DevLog& log) : folder_(std::move(assetFolder)), log_(log) {}
    Mix_Chunk* chunk(const engine::AudioClip& clip);
    void applyVolume();
    void applyPause();

    std::string folder_;
    engine::DevLog& log_;
    std::map<std::string, Mix_Chunk*> chunks_;  // by clip name; nullptr for a file that failed
    // Compared only, never followed: a source may be gone by the time its channel ends.
    std::map<const engine::AudioSource*, int> channelOf_;
    std::vector<const engine::AudioSource*> ownerOf_;
    float listenerVolume_ = 1.0f, masterVolume_ = 1.0f;
    bool listenerPaused_ = false, held_ = false;
};

}  // namespace frontend
