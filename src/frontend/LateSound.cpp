/*
 * Passes sound calls on to a mixer that exists only once open has succeeded. Until then volumes,
 * pause and held state are kept in members, and started voices in a map, and open hands all of
 * them to the new mixer. If open fails, the mixer stays null for good and sounds are dropped.
 */
#include "frontend/LateSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "frontend/MixerSound.h"

namespace frontend {

// open dereferences each source's clip unchecked, so a list passed to it must leave out sources
// without one, as this does.
std::vector<const engine::AudioSource*> playingSources(const engine::Scene& scene) {
    std::vector<const engine::AudioSource*> out;
    for (const auto& o : scene.objects())
        for (const engine::AudioSource* s : o->getComponents<engine::AudioSource>())
            if (s->isActiveAndEnabled() && s->isPlaying() && s->clip) out.push_back(s);
    return out;
}

// Defined here, not in the header, because destroying the unique_ptr needs the whole MixerSound
// type.
LateSound::LateSound() = default;
LateSound::~LateSound() = default;

// Before the device is open a source's play is not kept: the source itself
// knows whether it still plays when the device opens, and only then is it asked.
void LateSound::play(const engine::AudioSource& source, const engine::AudioClip& clip) {
    if (mixer_) mixer_->play(source, clip);
}

void LateSound::stop(const engine::AudioSource& source) {
    if (mixer_) mixer_->stop(source);
}

void LateSound::listenerChanged(float volume, bool paused) {
    listenerVolume_ = volume;
    listenerPaused_ = paused;
    if (mixer_) mixer_->listenerChanged(volume, paused);
}

// Starting a waiting voice again replaces its clip. After a failed open nothing is stored, since
// no mixer will ever collect it.
void LateSound::startVoice(const engine::SoundVoice& voice, const engine::AudioClip& clip) {
    if (mixer_)
        mixer_->startVoice(voice, clip);
    else if (!tried_)
        voices_[&voice] = &clip;
}

void LateSound::adjustVoice(const engine::SoundVoice& voice) {
    if (mixer_) mixer_->adjustVoice(voice);
}

// A stopped voice must leave the map, or open would start it through a pointer its owner may have
// ended. Erasing one that is not there does nothing.
void LateSound::stopVoice(const engine::SoundVoice& voice) {
    if (mixer_)
        mixer_->stopVoice(voice);
    else
        voices_.erase(&voice);
}

void LateSound::setMasterVolume(float volume) {
    masterVolume_ = volume;
    if (mixer_) mixer_->setMasterVolume(volume);
}

void LateSound::setHeld(bool held) {
    held_ = held;
    if (mixer_) mixer_->setHeld(held);
}

bool LateSound::open(const std::string& assetFolder, engine::DevLog& log,
                     const std::vector<const engine::AudioSource*>& playing, std::string& message) {
    if (tried_) return mixer_ != nullptr;
    // Set before the attempt, so a failure is final: later calls return false at once and leave
    // `message` untouched.
    tried_ = true;
    mixer_ = MixerSound::open(assetFolder, log, message);
    if (!mixer_) {
        voices_.clear();
        return false;
    }
    // Volumes and the held state go in before the first sound starts, so that none begins with the
    // mixer's own defaults.
    mixer_->setMasterVolume(masterVolume_);
    mixer_->setHeld(held_);
    mixer_->listenerChanged(listenerVolume_, listenerPaused_);
    for (const engine::AudioSource* s : playing) mixer_->play(*s, *s->clip);
    for (const auto& [voice, clip] : voices_) mixer_->startVoice(*voice, *clip);
    voices_.clear();
    return true;
}

}  // namespace frontend
