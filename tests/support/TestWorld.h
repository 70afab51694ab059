#pragma once

// A small world for tests: recording fakes for every service, a scene built
// in code or from a JSON string, and fixed frames.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "support/Fakes.h"

namespace testing_support {

class TestWorld {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // Every static field starts at its launch value, as in a new run.
    TestWorld();
    ~TestWorld();

    engine::World& world() { return *world_; }
    // The scene being built (before start()) or running (after).
    engine::Scene& scene();
    engine::SceneObject& make(const std::string& name, engine::SceneObject* parent = nullptr);
    template <class T>
    T& add(engine::SceneObject& o) {
        return o.addComponent<T>();
    }
    // Reads scene JSON into the scene being built; false with the message in `error`.
    bool loadJson(const std::string& text, std::string* error = nullptr);
    // Brings the built scene to life: init and enable for every active object.
    void start();

    void step(int frames = 1, double seconds = kFrame);
    // Steps fixed frames until `seconds` of real time have passed.
    void advance(double seconds, double frame = kFrame);

    engine::MemoryPreferences& prefs() { return *prefs_; }
    engine::DevLog& log() { return world_->log(); }
    AdRecorder& ads() { return *ads_; }
    BrowserRecorder& browser() { return *browser_; }
    SoundRecorder& sound() { return *sound_; }

    // Adds a scene to the build list that `build` fills in when it is loaded.
    void addBuildScene(int index, const std::string& name, std::function<void(engine::Scene&)> build);

  private:
    engine::MemoryPreferences* prefs_;
    AdRecorder* ads_;
    BrowserRecorder* browser_;
    SoundRecorder* sound_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Scene> building_;
};

}  // namespace testing_support
