#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "frontend/MixerSound.h"

namespace {

// The real mixer on SDL's silent audio driver: no sound card needed.
class MixerSoundTest : public ::testing::Test {
  protected:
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
    void TearDown() override { sound.reset(); }

    engine::DevLog log;
    std::unique_ptr<frontend::MixerSound> sound;
    engine::AudioClip beep;
    engine::AudioSource a, b, loop;
};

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
    EXPECT_EQ(warnings, 2);
}

}  // namespace
