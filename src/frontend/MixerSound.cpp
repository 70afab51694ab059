#include "frontend/MixerSound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"

namespace frontend {
namespace {
constexpr int kChannels = 32;
int mixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerSound> MixerSound::open(std::string assetFolder, engine::DevLog& log,
                                             std::string& message) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        message = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        message = std::string("no sound: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<MixerSound> s(new MixerSound(std::move(assetFolder), log));
    s->ownerOf_.assign(kChannels, nullptr);
    return s;
}

MixerSound::~MixerSound() {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerSound::chunk(const engine::AudioClip& clip) {
    auto it = chunks_.find(clip.name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (clip.file.empty() || clip.file[0] == '/' || clip.file.find("..") != std::string::npos) {
        log_.warning("sound clip " + clip.name + ": the file \"" + clip.file +
                     "\" must be a path inside the asset folder; the clip stays silent");
    } else {
        const std::string path = folder_ + "/" + clip.file;
        c = Mix_LoadWAV(path.c_str());
        if (!c) log_.warning("sound clip " + clip.name + ": cannot load " + path + ": " + Mix_GetError());
    }
    chunks_.emplace(clip.name, c);
    return c;
}

void MixerSound::play(const engine::AudioSource& source, const engine::AudioClip& clip) {
    stop(source);
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int channel = Mix_PlayChannel(-1, c, source.loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: grow rather than drop the sound.
        const int have = Mix_AllocateChannels(-1);
        Mix_AllocateChannels(have * 2);
        ownerOf_.resize(static_cast<std::size_t>(have) * 2, nullptr);
        channel = Mix_PlayChannel(-1, c, source.loop ? -1 : 0);
        if (channel < 0) return;
    }
    if (static_cast<std::size_t>(channel) >= ownerOf_.size())
        ownerOf_.resize(static_cast<std::size_t>(channel) + 1);
    Mix_Volume(channel, mixerVolume(source.volume));
    if (listenerPaused_ || held_) Mix_Pause(channel);
    if (const auto* old = ownerOf_[static_cast<std::size_t>(channel)]; old && old != &source)
        channelOf_.erase(old);
    ownerOf_[static_cast<std::size_t>(channel)] = &source;
    channelOf_[&source] = channel;
}

void MixerSound::stop(const engine::AudioSource& source) {
    auto it = channelOf_.find(&source);
    if (it == channelOf_.end()) return;
    const int channel = it->second;
    channelOf_.erase(it);
    if (ownerOf_[static_cast<std::size_t>(channel)] != &source) return;
    ownerOf_[static_cast<std::size_t>(channel)] = nullptr;
    Mix_HaltChannel(channel);
}

void MixerSound::listenerChanged(float volume, bool paused) {
    listenerVolume_ = volume;
    listenerPaused_ = paused;
    applyVolume();
    applyPause();
}

void MixerSound::setMasterVolume(float volume) {
    masterVolume_ = volume;
    applyVolume();
}

void MixerSound::setHeld(bool held) {
    held_ = held;
    applyPause();
}

void MixerSound::applyVolume() {
    Mix_MasterVolume(mixerVolume(listenerVolume_ * masterVolume_));
}

void MixerSound::applyPause() {
    if (listenerPaused_ || held_)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace frontend
