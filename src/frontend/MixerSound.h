#pragma once

// Sound through SDL2_mixer: each playing source holds a mixer channel, the
// listener volume times the player's master volume is the mixer's master
// volume, and the listener pause pauses every channel. Voices take channels
// the same way; a looping voice plays through a resampler on its channel, so
// that its pitch glides frame by frame (an engine note), while a one-shot
// plays as recorded.
#include <atomic>
#include <cstddef>
#include <cstdint>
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

// Reads `loop` (interleaved frames of `channels` samples, played round and
// round) from `position` onwards at a rate that moves evenly from `fromRate`
// to `toRate` across the `outFrames` frames written to `out`; `position` is
// left where the next call goes on.
void resampleLoop(const std::int16_t* loop, std::size_t frames, int channels, double& position,
                  float fromRate, float toRate, std::int16_t* out, std::size_t outFrames);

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
    void startVoice(const engine::SoundVoice& voice, const engine::AudioClip& clip) override;
    void adjustVoice(const engine::SoundVoice& voice) override;
    void stopVoice(const engine::SoundVoice& voice) override;

    void setMasterVolume(float volume);
    // The window lost focus: everything holds, whatever the game's pause says.
    void setHeld(bool held);

    // The pitches a looping voice can take; beyond them it is held at the edge.
    static constexpr float kLowestPitch = 0.25f, kHighestPitch = 4.0f;

  private:
    // What the mixer's thread reads while a looping voice plays. The rate is
    // the one thing the game changes under it.
    struct Resampler {
        const std::int16_t* samples = nullptr;
        std::size_t frames = 0;
        int channels = 1;
        double position = 0.0;
        float lastRate = 1.0f;
        std::atomic<float> rate{1.0f};
    };
    static void resample(int channel, void* stream, int length, void* resampler);

    MixerSound(std::string assetFolder, engine::DevLog& log) : folder_(std::move(assetFolder)), log_(log) {}
    Mix_Chunk* chunk(const engine::AudioClip& clip);
    int freeChannel();
    // A source or a voice, by address: `pitched` plays it through a resampler.
    void start(const void* owner, const engine::AudioClip& clip, bool loop, float volume, bool pitched,
               float pitch);
    void halt(const void* owner);
    void applyVolume();
    void applyPause();

    std::string folder_;
    engine::DevLog& log_;
    std::map<std::string, Mix_Chunk*> chunks_;  // by clip name; nullptr for a file that failed
    // Sources and voices, compared only, never followed: one may be gone by
    // the time its channel ends.
    std::map<const void*, int> channelOf_;
    std::vector<const void*> ownerOf_;
    // By channel, made when a loop first plays there; the mixer forgets a
    // channel's resampler when the channel stops.
    std::vector<std::unique_ptr<Resampler>> resamplers_;
    std::vector<bool> resampling_;
    bool canResample_ = false;  // the device takes 16-bit samples
    int deviceChannels_ = 2;
    float listenerVolume_ = 1.0f, masterVolume_ = 1.0f;
    bool listenerPaused_ = false, held_ = false;
};

}  // namespace frontend
