/*
 * Plays the game's sources and voices on SDL2_mixer channels. play and startVoice both end in
 * start, which loads or reuses the clip's chunk, takes a free channel and records the owner in two
 * tables, channelOf_ and ownerOf_. These must agree before a channel counts as that owner's, since
 * a channel is reused once its sound has ended. For a looping voice the game thread stores a new
 * rate and the mixer's thread reads it in resample. An object comes only from open, which starts
 * the audio system that the destructor shuts down.
 */
#include "frontend/MixerSound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundVoice.h"
#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"

namespace frontend {
namespace {
constexpr int kChannels = 32;
// Turns a 0 to 1 volume into the mixer's whole steps, of which MIX_MAX_VOLUME is 128: 0.5 gives
// 64, and 1.7 is held at 128.
int mixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
// A pitch that is not a number or is infinite plays as recorded, because std::clamp would let a
// NaN through into the read position. Otherwise 5 becomes 4 and 0.1 becomes 0.25.
float clampPitch(float p) {
    if (!std::isfinite(p)) return 1.0f;
    return std::clamp(p, MixerSound::kLowestPitch, MixerSound::kHighestPitch);
}

// SDL tries ALSA when PulseAudio answers not, then sndio, which on Linux falls
// back to ALSA itself; on a machine without a sound card ALSA's library then
// prints its configuration errors, a screenful, before SDL gives up. With no
// card, no ALSA configuration of the machine's or the user's (one could name a
// device elsewhere), no sndio device named and no SDL driver asked for by name,
// SDL is given its own list of drivers without those two, the rest in its order.
// True when it did.
bool leaveOutAlsaWithoutCard() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // SDL_AUDIODRIVER too; SDL takes an empty one for none.
    if (const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER); asked && *asked) return false;
    std::error_code error;
    // With the error code given, a missing directory yields no entries instead of throwing, and so
    // counts as no card.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
        if (entry.path().filename().string().starts_with("controlC")) return false;
    const char* home = std::getenv("HOME");
    if (std::filesystem::exists("/etc/asound.conf", error) ||
        (home && std::filesystem::exists(std::string(home) + "/.asoundrc", error)))
        return false;
    const bool sndioNamed = std::getenv("AUDIODEVICE") != nullptr;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        // SDL takes disk and dummy only when they are named: named here they would be taken.
        if (name == "alsa" || (name == "sndio" && !sndioNamed) || name == "disk" || name == "dummy") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    // Over an empty SDL_AUDIODRIVER too, which a hint of normal priority would not be.
    return !drivers.empty() && SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
#else
    return false;
#endif
}
}  // namespace

void resampleLoop(const std::int16_t* loop, std::size_t frames, int channels, double& position,
                  float fromRate, float toRate, std::int16_t* out, std::size_t outFrames) {
    const auto width = static_cast<std::size_t>(channels);
    if (frames == 0) {
        std::fill(out, out + outFrames * width, std::int16_t{0});
        return;
    }
    const double length = static_cast<double>(frames);
    position = std::fmod(std::max(position, 0.0), length);
    for (std::size_t f = 0; f < outFrames; ++f) {
        // The rate at frame f lies f / outFrames of the way to toRate, which is never quite
        // reached here: from 1 to 2 over 4 frames gives 1, 1.25, 1.5, 1.75. The next call starts
        // at 2, so the glide has no step between buffers.
        const double rate =
            fromRate + (static_cast<double>(toRate) - fromRate) * static_cast<double>(f) / outFrames;
        const auto i0 = std::min(static_cast<std::size_t>(position), frames - 1);
        // The last frame blends into the first, which keeps the seam of the loop smooth. With 4
        // frames and position 3.5, frames 3 and 0 are mixed half and half; at rate 1 the position
        // then goes to 4.5 and wraps to 0.5.
        const std::size_t i1 = i0 + 1 == frames ? 0 : i0 + 1;
        const double t = position - static_cast<double>(i0);
        for (std::size_t c = 0; c < width; ++c) {
            const double v = loop[i0 * width + c] * (1.0 - t) + loop[i1 * width + c] * t;
            // A blend of two 16-bit samples lies between them, so the rounded value always fits.
            out[f * width + c] = static_cast<std::int16_t>(std::lround(v));
        }
        position += rate;
        if (position >= length) position = std::fmod(position, length);
    }
}

// Runs on the mixer's thread and overwrites the buffer with its own reading of the loop. The rate
// is loaded once, so a change made meanwhile waits for the next buffer. The length is in bytes:
// 4096 bytes of stereo are 1024 frames.
void MixerSound::resample(int /*channel*/, void* stream, int length, void* resampler) {
    auto& r = *static_cast<Resampler*>(resampler);
    const float to = r.rate.load(std::memory_order_relaxed);
    const auto frames =
        static_cast<std::size_t>(length) / (sizeof(std::int16_t) * static_cast<std::size_t>(r.channels));
    resampleLoop(r.samples, r.frames, r.channels, r.position, r.lastRate, to,
                 static_cast<std::int16_t*>(stream), frames);
    r.lastRate = to;
}

std::unique_ptr<MixerSound> MixerSound::open(std::string assetFolder, engine::DevLog& log,
                                             std::string& message) {
    // Must come before the audio subsystem starts, which is when SDL reads the driver hint.
    const bool noCard = leaveOutAlsaWithoutCard();
    const auto failed = [noCard](const char* why) {
        return noCard ? std::string("no sound: no sound card, and no sound server answered (") + why + ")"
                      : std::string("no sound: ") + why;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        message = failed(SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // The reason is copied before the shutdown calls, which could replace SDL's error text, and
    // what was started is then undone in reverse order.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        message = failed(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<MixerSound> s(new MixerSound(std::move(assetFolder), log));
    s->ownerOf_.assign(kChannels, nullptr);
    s->resamplers_.resize(kChannels);
    s->resampling_.assign(kChannels, false);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The resampler reads and writes native signed 16-bit samples. With another device format
    // canResample_ stays false and looping voices play at their recorded pitch.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS && channels > 0) {
        s->canResample_ = true;
        s->deviceChannels_ = channels;
    }
    return s;
}

MixerSound::~MixerSound() {
    // Channels stop first, since they play from the chunks freed next; the chunks go while the
    // device is still open.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Loads a clip once per name. A failure is stored as nullptr too, so the warning appears once and
// later starts stay silent without trying the disk again.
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

int MixerSound::freeChannel() {
    // An argument of -1 only asks for the count. If all 32 channels are busy the count becomes 64
    // and channel 32 is returned; the tables by channel must grow with it. The resamplers are held
    // by pointer, so those the mixer is using keep their address.
    const int have = Mix_AllocateChannels(-1);
    for (int i = 0; i < have; ++i)
        if (!Mix_Playing(i)) return i;
    // Every channel busy: grow rather than drop the sound.
    Mix_AllocateChannels(have * 2);
    const auto grown = static_cast<std::size_t>(Mix_AllocateChannels(-1));
    ownerOf_.resize(grown, nullptr);
    resamplers_.resize(grown);
    resampling_.resize(grown, false);
    return static_cast<std::size_t>(have) < grown ? have : -1;
}

void MixerSound::start(const void* owner, const engine::AudioClip& clip, bool loop, float volume,
                       bool pitched, float pitch) {
    // An owner has at most one channel, so starting it again cuts off its earlier sound.
    halt(owner);
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    const int channel = freeChannel();
    if (channel < 0) return;
    const auto slot = static_cast<std::size_t>(channel);
    Mix_Volume(channel, mixerVolume(volume));
    // A stopped channel has dropped its effects; a loop gets its resampler
    // before it starts, so that not one buffer goes out at the wrong pitch.
    resampling_[slot] = false;
    if (pitched && loop && canResample_) {
        if (!resamplers_[slot]) resamplers_[slot] = std::make_unique<Resampler>();
        Resampler& r = *resamplers_[slot];
        r.samples = reinterpret_cast<const std::int16_t*>(c->abuf);
        r.channels = deviceChannels_;
        // The mixer converts a chunk to the device's format on loading, so its bytes divide into
        // device frames: 176400 bytes of stereo are 44100 frames.
        r.frames = c->alen / (sizeof(std::int16_t) * static_cast<std::size_t>(deviceChannels_));
        r.position = 0.0;
        // Both rates start equal, so the first buffer is at the voice's pitch and does not glide
        // up from an old one.
        r.lastRate = clampPitch(pitch);
        r.rate.store(r.lastRate);
        resampling_[slot] = Mix_RegisterEffect(channel, &MixerSound::resample, nullptr, &r) != 0;
    }
    // On failure the effect is taken off, or the next sound on this channel would be run through
    // it.
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(channel);
        resampling_[slot] = false;
        return;
    }
    // Pausing all channels reaches only those already playing, so a sound started during a pause
    // is paused by itself.
    if (listenerPaused_ || held_) Mix_Pause(channel);
    // The previous owner's sound may have ended by itself, leaving its entry in the map; dropping
    // it keeps the two tables in step.
    if (const void* old = ownerOf_[slot]; old && old != owner) channelOf_.erase(old);
    ownerOf_[slot] = owner;
    channelOf_[owner] = channel;
}

void MixerSound::halt(const void* owner) {
    auto it = channelOf_.find(owner);
    if (it == channelOf_.end()) return;
    const int channel = it->second;
    channelOf_.erase(it);
    const auto slot = static_cast<std::size_t>(channel);
    // The channel is halted only if it is still this owner's; otherwise another sound would be
    // cut. An unknown owner is ignored, so stopping twice does nothing.
    if (ownerOf_[slot] != owner) return;
    ownerOf_[slot] = nullptr;
    resampling_[slot] = false;
    Mix_HaltChannel(channel);
}

void MixerSound::play(const engine::AudioSource& source, const engine::AudioClip& clip) {
    start(&source, clip, source.loop, source.volume, false, 1.0f);
}

void MixerSound::stop(const engine::AudioSource& source) {
    halt(&source);
}

void MixerSound::startVoice(const engine::SoundVoice& voice, const engine::AudioClip& clip) {
    start(&voice, clip, voice.loop, voice.volume, true, voice.pitch);
}

// Volume changes at once, pitch from the next buffer. The resampling_ check matters because a
// resampler stays in its slot after its loop ends, and a slot that never had one holds null.
void MixerSound::adjustVoice(const engine::SoundVoice& voice) {
    const auto it = channelOf_.find(&voice);
    if (it == channelOf_.end()) return;
    const int channel = it->second;
    const auto slot = static_cast<std::size_t>(channel);
    if (ownerOf_[slot] != &voice) return;
    Mix_Volume(channel, mixerVolume(voice.volume));
    if (resampling_[slot]) resamplers_[slot]->rate.store(clampPitch(voice.pitch), std::memory_order_relaxed);
}

void MixerSound::stopVoice(const engine::SoundVoice& voice) {
    halt(&voice);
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
    // The product is clamped, not each factor: 0.5 times 0.5 gives 32 of 128.
    Mix_MasterVolume(mixerVolume(listenerVolume_ * masterVolume_));
}

void MixerSound::applyPause() {
    // Either reason alone keeps the sound paused, so regaining focus does not resume it while the
    // listener is still paused.
    if (listenerPaused_ || held_)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace frontend
