#pragma once

namespace engine {

// A sound of the game's own on no scene object (an engine note, the rain),
// kept by the code that plays it, which tells the output when it starts,
// changes and stops. Outputs tell voices apart by address and never follow one.
struct SoundVoice {
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;  // 1 as recorded; 2 an octave up, twice as fast
};

}  // namespace engine
