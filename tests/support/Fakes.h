/*
 * Each fake notes calls in public members, so a test acts on the world and then reads here what
 * reached the service. Ads, opened pages and object sounds are kept as lists in call order, while
 * the listener settings and the voices map hold only the latest state.
 */
#pragma once

// Recording fakes of the engine services, for tests.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundOutput.h"
#include "engine/audio/SoundVoice.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AdService.h"
#include "engine/services/Browser.h"

namespace testing_support {

class AdRecorder : public engine::AdService {
  public:
    bool isAvailable = true;
    std::vector<std::string> calls;  // "interstitial", "banner 1", "medium 6", "hide medium"

    // Only reported: the show calls below are recorded even when this is false, so a caller that
    // skips the check is seen.
    bool available() const override { return isAvailable; }
    void showInterstitial() override { calls.push_back("interstitial"); }
    void showBanner(engine::AdPosition p) override { calls.push_back("banner " + std::to_string(int(p))); }
    void showMediumBanner(engine::AdPosition p) override {
        calls.push_back("medium " + std::to_string(int(p)));
    }
    void hideMediumBanner() override { calls.push_back("hide medium"); }
};

class BrowserRecorder : public engine::Browser {
  public:
    std::vector<std::string> opened;
    bool open(std::string_view address) override {
        // Copied into a string, since a string_view doesn't keep its characters alive.
        opened.emplace_back(address);
        return true;
    }
};

class SoundRecorder : public engine::SoundOutput {
  public:
    struct Event {
        std::string what;  // "play" or "stop"
        std::string object;
        std::string clip;
    };
    std::vector<Event> events;
    float volume = 1.0f;
    bool paused = false;

    void play(const engine::AudioSource& s, const engine::AudioClip& c) override {
        events.push_back({"play", s.object().path(), c.name});
    }
    void stop(const engine::AudioSource& s) override { events.push_back({"stop", s.object().path(), ""}); }
    void listenerChanged(float v, bool p) override {
        volume = v;
        paused = p;
    }
    int plays(const std::string& objectPath) const {
        int n = 0;
        // Adds 1 for each matching play. Stops aren't subtracted, so the result counts starts, not
        // sounds still running.
        for (auto& e : events) n += e.what == "play" && e.object == objectPath;
        return n;
    }

    // The voices played on no object, as the output last heard of each.
    struct Voice {
        std::string clip;
        bool loop = false;
        bool playing = false;
        float volume = 0.0f;
        float pitch = 1.0f;
    };
    // The address serves as identity and is not dereferenced through the map. Entries stay after a
    // stop, and starting the same voice again overwrites its entry.
    std::map<const engine::SoundVoice*, Voice> voices;
    std::vector<std::string> voiceStarts;  // clip names, in order

    void startVoice(const engine::SoundVoice& v, const engine::AudioClip& c) override {
        voices[&v] = {c.name, v.loop, true, v.volume, v.pitch};
        voiceStarts.push_back(c.name);
    }
    void adjustVoice(const engine::SoundVoice& v) override {
        auto it = voices.find(&v);
        // An adjustment to a voice that never started or has stopped is dropped, so volume and
        // pitch stay as last heard while playing.
        if (it == voices.end() || !it->second.playing) return;
        it->second.volume = v.volume;
        it->second.pitch = v.pitch;
    }
    void stopVoice(const engine::SoundVoice& v) override {
        if (auto it = voices.find(&v); it != voices.end()) it->second.playing = false;
    }
    // The looping voice playing `clip` now; nullptr when none.
    const Voice* loopPlaying(const std::string& clip) const {
        // The first match in key order is returned. The pointer leads into the map, so later calls
        // can change what it shows.
        for (const auto& [address, v] : voices)
            if (v.loop && v.playing && v.clip == clip) return &v;
        return nullptr;
    }
    int started(const std::string& clip) const {
        int n = 0;
        for (const std::string& c : voiceStarts) n += c == clip;
        return n;
    }
};

}  // namespace testing_support
