#pragma once

// A gameplay scene built in code, registered in the build list together with a
// bare menu scene, so that loads, reloads and returns to the menu run for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Triggers.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Widgets.h"
#include "flow/GamePlayManager.h"
#include "flow/Timer.h"
#include "menus/MenuManager.h"
#include "passengers/PassengersController.h"
#include "support/TestWorld.h"

namespace flow_test {

using engine::SceneObject;

inline constexpr int kMenuIndex = 0;
inline constexpr int kGameplayIndex = 3;
// The same gameplay scene under a second index, to tell a reload by index from one by name.
inline constexpr int kGameplayCopyIndex = 5;
inline constexpr double kFrame = testing_support::TestWorld::kFrame;
inline constexpr const char* kUnsetClock = "--:--";

inline engine::Vec3 startMarkerPosition(int level) {
    return {10.0f * level, 0.5f, 5.0f};
}
inline engine::Vec3 startMarkerAngles(int level) {
    return {0.0f, 15.0f * level, 0.0f};
}
inline engine::Vec3 levelRootPosition(int level) {
    return {3.0f * level, 20.0f, -1.0f * level};
}
inline engine::Vec3 levelRootAngles(int level) {
    return {10.0f, 7.0f * level, 0.0f};
}

// Handles into the gameplay scene most recently built.
struct Gameplay {
    SceneObject* manager = nullptr;
    game::GamePlayManager* gpm = nullptr;
    engine::BoxCollider* failZone = nullptr;
    SceneObject* gameObj = nullptr;
    SceneObject* gameplayPanel = nullptr;
    SceneObject* failPanel = nullptr;
    SceneObject* city = nullptr;
    SceneObject* offRoad = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* extra[3] = {nullptr, nullptr, nullptr};
    SceneObject* loadingPause = nullptr;
    SceneObject* pausePanel = nullptr;
    SceneObject* ratePanel = nullptr;
    SceneObject* secobj = nullptr;
    std::vector<SceneObject*> levels, buses, starts;
    engine::AudioSource* music = nullptr;
    // A body that is not the bus; its tag is the test's to set.
    engine::BoxCollider* intruder = nullptr;

    SceneObject* clock = nullptr;
    game::Timer* timer = nullptr;
    SceneObject* gameOverPanel = nullptr;
    SceneObject* loadpenal = nullptr;
    engine::AudioSource* warning = nullptr;
    engine::Text* clockText = nullptr;
};

class GameplayTest : public ::testing::Test {
  protected:
    testing_support::TestWorld tw;
    Gameplay g;
    int gameplayBuilds = 0;
    // How the city and off-road roots are authored; the set-up must not depend on it.
    bool sceneryAuthoredActive = false;
    engine::Material* skyCity = nullptr;
    engine::Material* skyOffroad = nullptr;
    double startTime = 0.0;

    GameplayTest() {
        skyCity = &tw.world().assets().addMaterial("test sky city");
        skyOffroad = &tw.world().assets().addMaterial("test sky offroad");
        tw.world().assets().addClip("test music");
        tw.world().assets().addClip("test warning");
        tw.addBuildScene(kMenuIndex, "MainMenu_kestrow",
                         [](engine::Scene& s) { s.createObject("MenuRoot"); });
        tw.addBuildScene(kGameplayIndex, "GamePlay_kestrow", [this](engine::Scene& s) { build(s); });
        tw.addBuildScene(kGameplayCopyIndex, "GamePlay_copy", [this](engine::Scene& s) { build(s); });
    }

    engine::World& world() { return tw.world(); }
    std::string sceneName() { return world().scene().name(); }

    // Opens the gameplay scene as the menu's level button would, and runs the
    // first frame, in which the scene-start routines run.
    void play(int level, int bus = 0, int buildIndex = kGameplayIndex) {
        game::MenuManager::levelNumber = level;
        game::MenuManager::carSelected = bus;
        ASSERT_TRUE(world().loadIndexNow(buildIndex));
        tw.step();
        startTime = world().time();
    }
    // Scaled seconds since the scene started.
    double sinceStart() { return world().time() - startTime; }
    // Steps frames until `seconds` of scaled time have passed since the start;
    // false, with a failure, when scaled time stands still instead.
    bool stepUntil(double seconds) {
        const double frames = (seconds - sinceStart()) / kFrame + 2.0;
        for (int n = 0; sinceStart() < seconds - 1e-6; ++n) {
            if (n > frames) {
                ADD_FAILURE() << "scaled time stopped at " << sinceStart() << " s, short of " << seconds
                              << " s";
                return false;
            }
            tw.step();
        }
        return true;
    }
    void runUntil(double seconds) { stepUntil(seconds); }

    void enterFailZone(engine::BoxCollider& body) {
        engine::dispatchTrigger(engine::TriggerEvent::Enter, *g.failZone, body);
        engine::dispatchTrigger(engine::TriggerEvent::Enter, body, *g.failZone);
    }

    int warningLines() {
        int n = 0;
        for (const auto& line : tw.log().lines())
            n += line.find("cannot be played here") != std::string::npos;
        return n;
    }

  private:
    SceneObject& object(engine::Scene& s, const std::string& name, bool active) {
        SceneObject& o = s.createObject(name);
        o.setActive(active);
        return o;
    }

    void build(engine::Scene& s) {
        ++gameplayBuilds;
        g = Gameplay{};
        auto& assets = world().assets();
        g.gameObj = &object(s, "GameObj", false);
        g.gameplayPanel = &object(s, "GameplayPanel", true);
        g.failPanel = &object(s, "FailPanel", false);
        g.city = &object(s, "City", sceneryAuthoredActive);
        g.offRoad = &object(s, "OffRoad", sceneryAuthoredActive);
        g.camera = &object(s, "MainCamera", true);
        for (int i = 0; i < 3; ++i) g.extra[i] = &object(s, "Extra" + std::to_string(i + 1), false);
        g.loadingPause = &object(s, "Loadingpause", true);
        g.pausePanel = &object(s, "PausePanel", false);
        g.ratePanel = &object(s, "RatePanel", false);
        g.secobj = &object(s, "SecObj", false);
        for (int l = 1; l <= 20; ++l) {
            SceneObject& root = object(s, "Level" + std::to_string(l), true);
            root.setPosition(levelRootPosition(l));
            root.setEulerAngles(levelRootAngles(l));
            g.levels.push_back(&root);
            SceneObject& marker = object(s, "Start" + std::to_string(l), true);
            marker.setPosition(startMarkerPosition(l));
            marker.setEulerAngles(startMarkerAngles(l));
            g.starts.push_back(&marker);
        }
        for (int b = 0; b < 6; ++b) {
            SceneObject& bus = object(s, "Bus" + std::to_string(b), false);
            bus.setTag("Player");
            bus.addComponent<engine::Rigidbody>();
            bus.addComponent<engine::BoxCollider>();
            g.buses.push_back(&bus);
        }
        SceneObject& intruder = object(s, "Intruder", true);
        intruder.setTag("Traffic");
        intruder.addComponent<engine::Rigidbody>();
        g.intruder = &intruder.addComponent<engine::BoxCollider>();
        SceneObject& music = object(s, "Music", true);
        g.music = &music.addComponent<engine::AudioSource>();
        g.music->clip = assets.clip("test music");
        g.music->loop = true;

        g.gameOverPanel = &object(s, "GameOverPanel", false);
        g.loadpenal = &object(s, "LoadPanel", false);
        SceneObject& warning = object(s, "TimeEndAudio", true);
        g.warning = &warning.addComponent<engine::AudioSource>();
        g.warning->clip = assets.clip("test warning");
        SceneObject& text = object(s, "ClockText", true);
        g.clockText = &text.addComponent<engine::Text>();
        g.clockText->text = kUnsetClock;

        // The controller and the clock are authored after everything they refer to.
        g.manager = &object(s, "GamePlayManager", true);
        g.failZone = &g.manager->addComponent<engine::BoxCollider>();
        g.failZone->isTrigger = true;
        g.clock = &object(s, "Timer", true);

        // The scene is still dormant here: references are set before anything
        // hears of its activation, as a scene file would set them.
        game::GamePlayManager& m = g.manager->addComponent<game::GamePlayManager>();
        m.gameObj = g.gameObj;
        m.gameplayPanel = g.gameplayPanel;
        m.failPanel = g.failPanel;
        m.city = g.city;
        m.offRoad = g.offRoad;
        m.mainCamera = g.camera;
        m.extra1 = g.extra[0];
        m.extra2 = g.extra[1];
        m.extra3 = g.extra[2];
        for (SceneObject* o : g.levels) m.levels.push_back(o);
        for (SceneObject* o : g.buses) m.buses.push_back(o);
        for (SceneObject* o : g.starts) m.startposition.push_back(o);
        m.skyboxOffroad = skyOffroad;
        m.skyboxCity = skyCity;
        m.gamePlayMusic = g.music;
        m.Loadingpause = g.loadingPause;
        m.pausepenal = g.pausePanel;
        m.ratepenal = g.ratePanel;
        m.secobj = g.secobj;
        g.gpm = &m;

        game::Timer& t = g.clock->addComponent<game::Timer>();
        t.gameOverPanel = g.gameOverPanel;
        t.gamePlayPanel = g.gameplayPanel;
        t.loadpenal = g.loadpenal;
        t.timeEndAudio = g.warning;
        t.Timetxt = g.clockText;
        g.timer = &t;
    }
};

}  // namespace flow_test
