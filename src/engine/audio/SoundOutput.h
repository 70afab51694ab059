#pragma once

namespace engine {

class AudioSource;
struct AudioClip;

// Where sound goes: the front end's mixer, a recorder in tests, or nothing.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    virtual void play(const AudioSource& /*source*/, const AudioClip& /*clip*/) {}
    virtual void stop(const AudioSource& /*source*/) {}
    virtual void listenerChanged(float /*volume*/, bool /*paused*/) {}
};

}  // namespace engine
