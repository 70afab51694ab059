/*
 * Keeps a source's playing state and passes starts and stops to the world's sound output. Nothing
 * reports the end of a clip back, so isPlaying() works it out from the real time since play().
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Describe.h"

namespace engine {

void AudioSource::play() {
    playing_ = true;
    ++timesPlayed_;
    startedRealNs_ = world().realTimeNs();
    if (clip) world().sound().play(*this, *clip);
}

void AudioSource::stop() {
    // The flag stays set after a clip runs out, so a stop() then still reaches the output; a
    // second one does not.
    if (!playing_) return;
    playing_ = false;
    world().sound().stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // A loop, or a source without a clip, has no end to compute and counts as playing until
    // stop().
    if (loop || !clip) return playing_;
    return world().realTimeNs() - startedRealNs_ < World::toNs(clip->seconds);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}
REGISTER_CLASS(AudioSource)

}  // namespace engine
