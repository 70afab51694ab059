#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundVoice.h"
#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "frontend/LateSound.h"
#include "support/TestWorld.h"

namespace {

std::string fixtureAssets() {
    return (std::filesystem::path(__FILE__).parent_path() / "fixture" / "assets").string();
}

// What the game asked for before the device opened is heard once it does:
// the sources that still play (a looping one, not one stopped meanwhile) and
// the voices still on; the master volume set meanwhile holds.
TEST(LateSound, WhatPlaysBeforeTheDeviceOpensIsHeardWhenItDoes) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::TestWorld tw;
    engine::AudioClip beep;
    beep.name = "Beep";
    beep.file = "sounds/beep.wav";
    beep.seconds = 30.0;
    auto& music = tw.add<engine::AudioSource>(tw.make("Music"));
    music.clip = &beep;
    music.loop = true;
    auto& stopped = tw.add<engine::AudioSource>(tw.make("Stopped"));
    stopped.clip = &beep;
    auto& never = tw.add<engine::AudioSource>(tw.make("Never"));
    never.clip = &beep;
    tw.start();
    music.play();
    stopped.play();
    stopped.stop();

    frontend::LateSound late;
    engine::SoundVoice engineNote, gone;
    engineNote.loop = true;
    late.startVoice(engineNote, beep);
    late.startVoice(gone, beep);
    late.stopVoice(gone);
    late.setMasterVolume(0.5f);
    late.play(music, beep);  // before the device: nothing to play it on, and nothing breaks
    EXPECT_FALSE(late.tried());

    const auto playing = frontend::playingSources(tw.scene());
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0], &music);
    engine::DevLog log;
    std::string message;
    ASSERT_TRUE(late.open(fixtureAssets(), log, playing, message)) << message;
    EXPECT_TRUE(late.tried());
    EXPECT_EQ(Mix_Playing(-1), 2) << "the music and the engine note";
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    // Open now: straight through.
    late.stopVoice(engineNote);
    EXPECT_EQ(Mix_Playing(-1), 1);
    late.play(never, beep);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // A second open changes nothing.
    EXPECT_TRUE(late.open(fixtureAssets(), log, {}, message));
    EXPECT_EQ(Mix_Playing(-1), 2);
}

}  // namespace
