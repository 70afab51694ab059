/*
 * Tests sound playback through SDL_mixer at three levels: the arithmetic that reads a loop at a
 * changing rate, the channel, volume and pause state the mixer reports, and the samples it puts
 * out. The resampler tests need no audio device. The others open a MixerSound on the silent
 * driver, start sources or voices with clips and ask SDL_mixer what is playing. The pitch test
 * goes further: it writes a tone to a temporary folder, collects the mixed output in a buffer
 * shared with the audio callback, and works out the frequency from zero crossings.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundVoice.h"
#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "frontend/MixerSound.h"
#include "support/TempFolder.h"

namespace {

// The real mixer on SDL's silent audio driver: no sound card needed.
class MixerSoundTest : public ::testing::Test {
  protected:
    // The driver has to be chosen before open(), because SDL reads the variable when it starts its
    // audio. The fatal assertion ends the setup if no device opens, so no test body runs with a
    // null sound.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string message;
        sound = frontend::MixerSound::open(
            (std::filesystem::path(__FILE__).parent_path() / "fixture" / "assets").string(), log, message);
        ASSERT_TRUE(sound) << message;
        // The mixer marks a channel paused with the SDL tick count, and a pause in
        // SDL's first millisecond would read as "not paused".
        SDL_Delay(2);
        beep.name = "Beep";
        beep.file = "sounds/beep.wav";
        loop.loop = true;
    }
    // Closes the mixer while the sources, voices, clip and log still exist. Left to the
    // destructors, members would go in reverse order, and the sources and voices would be gone
    // before the sound that was given them.
    void TearDown() override { sound.reset(); }

    engine::DevLog log;
    std::unique_ptr<frontend::MixerSound> sound;
    engine::AudioClip beep;
    engine::AudioSource a, b, loop;
    engine::SoundVoice voice, hum;
};

// Counts the log lines that start with either word. rfind with position 0 matches only at the
// start of a line, so a line that merely contains "error" further on is not counted.
int warnings(const engine::DevLog& log) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.rfind("warning", 0) == 0 || line.rfind("error", 0) == 0;
    return n;
}

// ---- the resampler ----------------------------------------------------------------

TEST(ResampleLoop, ReadsTheLoopRoundAndRoundAtTheRateAsked) {
    const std::vector<std::int16_t> loop{0, 100, 200, 300};
    struct Case {
        const char* what;
        float from, to;
        // Start and end are positions in the loop counted in frames, fractions allowed. The end is
        // wrapped: six steps of 1 through four samples finish at 6 - 4 = 2.
        double start;
        std::vector<std::int16_t> out;
        double end;
    } cases[] = {
        {"as recorded, round the end", 1.0f, 1.0f, 0.0, {0, 100, 200, 300, 0, 100}, 2.0},
        {"an octave up skips every other sample", 2.0f, 2.0f, 0.0, {0, 200, 0, 200, 0, 200}, 0.0},
        {"an octave down falls between samples", 0.5f, 0.5f, 0.0, {0, 50, 100, 150, 200, 250}, 3.0},
        {"the last sample runs on into the first", 0.5f, 0.5f, 3.0, {300, 150, 0, 50, 100, 150}, 2.0},
        {"a glide moves the rate evenly over the buffer", 1.0f, 2.0f, 0.0, {0, 100, 217, 150, 100, 267}, 0.5},
    };
    // In the glide the step grows by a sixth per output sample: 1, 1.17, 1.33, 1.5, 1.67, 1.83.
    // The positions read are 0, 1, 2.17, 3.5, 5 and 6.67, the last two wrapping to 1 and 2.67. So
    // the third sample is 216.67, rounded to 217, and the fourth lies halfway between 300 and the
    // first sample, 0. The steps add up to 8.5, which wraps to 0.5.
    for (const Case& c : cases) {
        std::vector<std::int16_t> out(c.out.size());
        double position = c.start;
        frontend::resampleLoop(loop.data(), loop.size(), 1, position, c.from, c.to, out.data(), out.size());
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_NEAR(position, c.end, 1e-9) << c.what;
    }
}

TEST(ResampleLoop, KeepsChannelsApartAndGoesOnWhereTheLastBufferStopped) {
    // Left counts up, right counts down.
    const std::vector<std::int16_t> loop{0, 1000, 10, 990, 20, 980, 30, 970, 40, 960};
    std::vector<std::int16_t> whole(2 * 7), halves(2 * 7);
    double p = 0.0;
    frontend::resampleLoop(loop.data(), 5, 2, p, 1.5f, 1.5f, whole.data(), 7);
    double q = 0.0;
    frontend::resampleLoop(loop.data(), 5, 2, q, 1.5f, 1.5f, halves.data(), 3);
    // Three frames of two channels fill six samples, so the second call writes from there. It
    // carries on from the position the first call left in q; starting again from 0 would break the
    // match with the unsplit run.
    frontend::resampleLoop(loop.data(), 5, 2, q, 1.5f, 1.5f, halves.data() + 6, 4);
    EXPECT_EQ(whole, halves);
    EXPECT_DOUBLE_EQ(p, q);
    // Every stereo pair in the loop adds up to 1000, and blending two such pairs keeps that sum.
    // Mixing left with right would change it, as would blending them at different positions.
    for (std::size_t f = 0; f < 7; ++f) EXPECT_EQ(whole[2 * f] + whole[2 * f + 1], 1000) << "frame " << f;
}

TEST(ResampleLoop, AnEmptyLoopIsSilence) {
    // Filled with sevens first, so the zeros prove that the silence is written and not just left
    // over.
    std::vector<std::int16_t> out(4, 7);
    double p = 0.0;
    frontend::resampleLoop(nullptr, 0, 2, p, 1.0f, 1.0f, out.data(), 2);
    EXPECT_EQ(out, std::vector<std::int16_t>(4, 0));
}

// ---- voices -----------------------------------------------------------------------

TEST_F(MixerSoundTest, VoicesTakeChannelsBesideSourcesAndChangeVolumeWhilePlaying) {
    sound->play(a, beep);
    voice.loop = true;
    voice.volume = 0.5f;
    sound->startVoice(voice, beep);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // The voice's channel is recognised by its volume, half of 128, since the test has no other
    // way to learn its number. Passing -1 as the volume reads it without changing it.
    int channel = -1;
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
        if (Mix_Playing(i) && Mix_Volume(i, -1) == MIX_MAX_VOLUME / 2) channel = i;
    ASSERT_GE(channel, 0) << "no channel plays at the voice's volume";
    voice.volume = 0.25f;
    voice.pitch = 1.5f;
    sound->adjustVoice(voice);
    EXPECT_EQ(Mix_Volume(channel, -1), 32);
    sound->startVoice(voice, beep);  // again: a restart, not a second channel
    EXPECT_EQ(Mix_Playing(-1), 2);
    sound->stopVoice(voice);
    EXPECT_EQ(Mix_Playing(-1), 1);
    sound->adjustVoice(voice);  // stopped: nothing to change, nothing restarts
    sound->stopVoice(hum);      // never played
    EXPECT_EQ(Mix_Playing(-1), 1);
}

// What reaches the device, through the mixer's own thread on the silent driver.
std::mutex heardLock;
// Interleaved samples, appended on the audio thread and read on the test's, so each access takes
// heardLock.
std::vector<std::int16_t> heard;
void listen(void*, Uint8* stream, int length) {
    const std::lock_guard<std::mutex> hold(heardLock);
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    // The length is in bytes, two for each sample.
    heard.insert(heard.end(), s, s + length / 2);
}

// A steady tone written as a clip of whole cycles, so it loops cleanly.
std::filesystem::path writeTone(const std::filesystem::path& folder, int hz) {
    // A fifth of a second, 4410 frames. The cycles come out whole only when hz is a multiple of 5:
    // 450 Hz gives 90.
    const int rate = 22050, frames = rate / 5;
    std::vector<std::int16_t> pcm(frames);
    for (int i = 0; i < frames; ++i)
        pcm[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    std::filesystem::create_directories(folder / "sounds");
    const auto path = folder / "sounds" / "tone.wav";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples. Numbers are written in the machine's byte order, which must be little-endian for a
    // valid WAV file.
    std::fwrite("RIFF", 1, 4, f), u32(36 + bytes), std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    std::fwrite("data", 1, 4, f), u32(bytes), std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
    return path;
}

// How often the left channel crosses zero in what was heard, per second of it.
double crossingsPerSecond(int rate, int channels) {
    const std::lock_guard<std::mutex> hold(heardLock);
    int crossings = 0;
    std::size_t frames = 0;
    // Stepping by whole frames compares each left sample with the one before it. Zero counts as
    // positive, so a wave passing through exactly 0 is not counted twice.
    for (std::size_t i = static_cast<std::size_t>(channels); i < heard.size(); i += channels, ++frames)
        crossings += (heard[i - channels] < 0) != (heard[i] < 0);
    return frames ? crossings * static_cast<double>(rate) / static_cast<double>(frames) : 0.0;
}

TEST(MixerSoundPitch, ALoopingVoiceIsHeardAtItsPitch) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const testing_support::TempFolder temp("busgame-mixer-pitch");
    const std::filesystem::path& folder = temp.path();
    writeTone(folder, 450);
    engine::DevLog log;
    std::string message;
    auto sound = frontend::MixerSound::open(folder.string(), log, message);
    ASSERT_TRUE(sound) << message;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    const engine::AudioClip tone{"tone", "sounds/tone.wav", 0.2};
    engine::SoundVoice v;
    v.loop = true;
    auto measure = [&](float pitch) {
        v.pitch = pitch;
        sound->startVoice(v, tone);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        {
            const std::lock_guard<std::mutex> hold(heardLock);
            heard.clear();
        }
        Mix_SetPostMix(listen, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Mix_SetPostMix(nullptr, nullptr);
        sound->stopVoice(v);
        // A sine crosses zero twice per cycle, so half the crossings is the frequency.
        return crossingsPerSecond(rate, channels) / 2.0;
    };
    EXPECT_NEAR(measure(1.0f), 450.0, 25.0);
    EXPECT_NEAR(measure(2.0f), 900.0, 50.0);
    // Changed while it plays, without a restart.
    v.pitch = 1.0f;
    sound->startVoice(v, tone);
    v.pitch = 1.5f;
    // Only this call can pass on the new pitch, as the voice was started at 1.0. Success reads 450
    // * 1.5 = 675 Hz; a pitch taken only at the start would still read 450.
    sound->adjustVoice(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    {
        const std::lock_guard<std::mutex> hold(heardLock);
        heard.clear();
    }
    Mix_SetPostMix(listen, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_NEAR(crossingsPerSecond(rate, channels) / 2.0, 675.0, 40.0);
    EXPECT_EQ(warnings(log), 0);
    sound.reset();
}

// ---- the shipped sounds -----------------------------------------------------------

TEST(ShippedSounds, EveryClipLoadsWithoutAWarning) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DevLog log;
    engine::Assets assets;
    ASSERT_TRUE(assets.loadFolder(BUSGAME_ASSET_DIR, log));
    std::string message;
    auto sound = frontend::MixerSound::open(BUSGAME_ASSET_DIR, log, message);
    ASSERT_TRUE(sound) << message;
    ASSERT_GT(assets.clips().size(), 30u);
    // Looping, so that the shortest clicks are still playing when counted.
    std::vector<engine::SoundVoice> voices(assets.clips().size(), engine::SoundVoice{true, 1.0f, 1.0f});
    std::size_t i = 0;
    for (const auto& [name, clip] : assets.clips()) sound->startVoice(voices[i++], *clip);
    // One voice per clip, all at once, so there must be a channel for each of the more than 30
    // clips, beyond the 8 SDL_mixer starts with.
    EXPECT_EQ(Mix_Playing(-1), static_cast<int>(assets.clips().size()));
    EXPECT_EQ(warnings(log), 0);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.rfind("warning", 0), std::string::npos) << line;
}

TEST_F(MixerSoundTest, EachSourceHoldsOneChannel) {
    sound->play(loop, beep);
    sound->play(a, beep);
    EXPECT_EQ(Mix_Playing(-1), 2);
    sound->play(a, beep);  // playing again restarts, it does not add a voice
    EXPECT_EQ(Mix_Playing(-1), 2);
    sound->stop(a);
    EXPECT_EQ(Mix_Playing(-1), 1);
    sound->stop(b);  // never played: nothing happens
    EXPECT_EQ(Mix_Playing(-1), 1);
    sound->stop(loop);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerSoundTest, ListenerVolumeTimesMasterVolumeIsTheMixersVolume) {
    sound->listenerChanged(0.5f, false);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    sound->setMasterVolume(0.5f);
    // The two factors multiply: 128 * 0.5 * 0.5 = 32. If the later call replaced the earlier one,
    // this would read 64.
    EXPECT_EQ(Mix_MasterVolume(-1), 32);
    sound->listenerChanged(0.0f, false);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
}

TEST_F(MixerSoundTest, ListenerPauseAndFocusHoldPauseEverythingIncludingNewSounds) {
    sound->play(loop, beep);
    sound->listenerChanged(1.0f, true);
    EXPECT_EQ(Mix_Paused(-1), 1);
    sound->play(a, beep);
    EXPECT_EQ(Mix_Paused(-1), 2);
    // Pause and hold are separate reasons to be silent, and sound resumes only when both are gone.
    // Lifting the pause leaves both channels paused until the hold ends too.
    sound->setHeld(true);
    sound->listenerChanged(1.0f, false);  // the game unpauses, but the window is still away
    EXPECT_EQ(Mix_Paused(-1), 2);
    sound->setHeld(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

TEST_F(MixerSoundTest, AClipThatCannotLoadStaysSilentAndIsReportedOnce) {
    engine::AudioClip missing{"Missing", "sounds/not-there.wav", 1.0};
    engine::AudioClip outside{"Outside", "../../../etc/passwd", 1.0};
    sound->play(a, missing);
    sound->play(a, missing);
    sound->play(b, outside);
    EXPECT_EQ(Mix_Playing(-1), 0);
    int warnings = 0;
    for (const auto& line : log.lines()) warnings += line.find("sound clip") != std::string::npos;
    // One line for each clip, although the missing one is asked for twice.
    EXPECT_EQ(warnings, 2);
}

}  // namespace
