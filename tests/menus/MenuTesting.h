#pragma once

// Shared by the menu tests: calling operations by their registered names,
// watching scene loads, and a world whose services keep every change in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace menus_testing {

// Calls `op` through the registry, as a button does; fails the test when the
// class has no such operation or the argument does not fit.
inline void call(engine::Component& target, const std::string& op, const engine::Arg& arg = {}) {
    std::string why;
    ASSERT_TRUE(engine::callOperation(target, op, arg, &why))
        << target.className() << "." << op << ": " << why;
}

inline nlohmann::json staticValue(const std::string& qualified) {
    const engine::StaticInfo* s = engine::Registry::instance().findStatic(qualified);
    if (!s) ADD_FAILURE() << "no static field " << qualified;
    return s ? s->get() : nlohmann::json();
}

// Every scene a menu can ask for, each holding one object named after it, so
// that a test sees which one arrived.
inline void addMenuBuildScenes(testing_support::TestWorld& tw) {
    const std::vector<std::pair<int, std::string>> scenes = {
        {0, "BuildIndex0"},      {1, "BuildIndex1"},          {2, "BuildIndex2"}, {3, "BuildIndex3"},
        {4, "GamePlay_kestrow"}, {5, "GamePlay_kestrowfree"}, {6, "First"},       {7, "MainMenu"},
    };
    for (const auto& [index, name] : scenes)
        tw.addBuildScene(index, name, [name = name](engine::Scene& s) { s.createObject(name + " marker"); });
}

// Steps frames until the loaded scene is `name`; the scaled seconds that took,
// or a negative value when it did not happen within `limit`.
inline double secondsUntilScene(testing_support::TestWorld& tw, const std::string& name, double limit) {
    const double from = tw.world().time();
    while (tw.world().time() - from <= limit) {
        tw.step();
        if (tw.world().scene().name() == name) return tw.world().time() - from;
    }
    return -1.0;
}

// Preferences that remember the order of their writes.
class WriteLog : public engine::MemoryPreferences {
  public:
    std::vector<std::pair<std::string, int>> writes;
    void setInt(std::string_view key, int value) override {
        writes.emplace_back(std::string(key), value);
        MemoryPreferences::setInt(key, value);
    }
};

// Every change of the listener, in order.
class ListenerLog : public engine::SoundOutput {
  public:
    std::vector<std::pair<float, bool>> changes;  // volume, paused
    void listenerChanged(float volume, bool paused) override { changes.emplace_back(volume, paused); }
};

// A world like TestWorld's, with services that keep the order of what they saw.
class RecordingWorld {
  public:
    RecordingWorld() {
        engine::Registry::instance().resetStatics();
        engine::Services s;
        auto prefs = std::make_unique<WriteLog>();
        auto sound = std::make_unique<ListenerLog>();
        prefs_ = prefs.get();
        sound_ = sound.get();
        s.prefs = std::move(prefs);
        s.sound = std::move(sound);
        world_ = std::make_unique<engine::World>(std::move(s));
    }
    engine::World& world() { return *world_; }
    WriteLog& prefs() { return *prefs_; }
    ListenerLog& listener() { return *sound_; }

    // Loads a scene that `build` makes, as a scene load from the build list would.
    void load(int index, const std::string& name, std::function<void(engine::Scene&)> build) {
        engine::BuildEntry e;
        e.index = index;
        e.name = name;
        e.build = std::move(build);
        world_->buildList().add(std::move(e));
        ASSERT_TRUE(world_->loadIndexNow(index));
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_->frame(testing_support::TestWorld::kFrame);
    }

  private:
    WriteLog* prefs_;
    ListenerLog* sound_;
    std::unique_ptr<engine::World> world_;
};

// A private asset folder holding a links file of the test's choosing and one game page.
class LinkFolder {
  public:
    explicit LinkFolder(const std::string& linksText, bool writeLinks = true) {
        std::filesystem::create_directories(dir_ / "pages");
        std::ofstream(dir_ / "pages" / "privacy.html") << "<html><body>policy</body></html>\n";
        if (writeLinks) std::ofstream(dir_ / "links.json") << linksText;
    }
    LinkFolder(const LinkFolder&) = delete;
    LinkFolder& operator=(const LinkFolder&) = delete;

    std::string path() const { return dir_.string(); }
    std::string linksPath() const { return (dir_ / "links.json").string(); }

  private:
    testing_support::TempFolder temp_{"busgame-links"};
    std::filesystem::path dir_ = temp_.path();
};

}  // namespace menus_testing
