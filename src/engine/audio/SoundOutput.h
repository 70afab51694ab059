#pragma once

namespace engine {

class AudioSource;
struct AudioClip;
struct SoundVoice;

// Where sound goes: the front end's mixer, a recorder in tests, or nothing.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    virtual void play(const AudioSource& /*source*/, const AudioClip& /*clip*/) {}
    virtual void stop(const AudioSource& /*source*/) {}
    virtual void listenerChanged(float /*volume*/, bool /*paused*/) {}
    // A voice from the start; playing it again restarts it.
    virtual void startVoice(const SoundVoice& /*voice*/, const AudioClip& /*clip*/) {}
    // Its volume or pitch changed while it plays: heard at once, without a restart.
    virtual void adjustVoice(const SoundVoice& /*voice*/) {}
    virtual void stopVoice(const SoundVoice& /*voice*/) {}
};

}  // namespace engine
