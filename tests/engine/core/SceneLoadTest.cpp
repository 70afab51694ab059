/*
 * Checks when a scene change takes place and what outlives it. Build starts a scene with a Loader
 * and a Probe and adds two more to the build list; a test then requests a load, runs one step and
 * looks at the world. A request only takes effect at the end of that step, so code that made it
 * can finish in the old scene. The shared journal shows the order in which old and new behaviours
 * were called.
 */
#include <gtest/gtest.h>

#include "engine/core/Probe.h"
#include "engine/scene/Registry.h"
#include "support/TestWorld.h"

using engine::SceneObject;
using probe::journal;
using probe::Probe;
using testing_support::TestWorld;

namespace {

// Requests a load from inside an operation, then keeps working.
class Loader : public engine::Behaviour {
  public:
    // Set after loadScene, so it turns true only if the call returns to the operation.
    bool afterRequest = false;
    void Go() {
        loadScene("Second");
        afterRequest = true;
    }
    void GoTwice() {
        loadScene("Second");
        // This one asks by build index, the other by name, so the two forms must replace each
        // other.
        loadScene(2);
    }
    static void describe(engine::ClassBuilder<Loader>& c) {
        c.op("Go", &Loader::Go).op("GoTwice", &Loader::GoTwice);
    }
};
REGISTER_CLASS(Loader)

struct Build {
    TestWorld tw;
    Loader* loader = nullptr;
    Build() {
        journal.clear();
        tw.addBuildScene(1, "Second", [](engine::Scene& s) {
            s.createObject("InSecond").addComponent<Probe>().label = "second";
        });
        tw.addBuildScene(2, "Third", [](engine::Scene& s) { s.createObject("InThird"); });
        SceneObject& o = tw.make("Start");
        loader = &tw.add<Loader>(o);
        tw.add<Probe>(o).label = "first";
        tw.start();
        // One frame runs in advance so that the first probe's start is behind it; a test that
        // clears the journal then sees only "first update" from the next frame.
        tw.step();
    }
};

}  // namespace

TEST(SceneLoad, RequestedMidOperationHappensAfterTheFrameAndTheOperationFinishes) {
    Build b;
    journal.clear();
    b.loader->Go();
    EXPECT_TRUE(b.loader->afterRequest);
    EXPECT_EQ(b.tw.world().scene().name(), "Test");
    b.tw.step();
    EXPECT_EQ(b.tw.world().scene().name(), "Second");
    EXPECT_EQ(b.tw.world().loadedSceneIndex(), 1);
    // The old scene's behaviours ran this frame and were disabled before the new one woke.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first update", "first disable", "second awake", "second enable"}));
}

TEST(SceneLoad, TheLastRequestOfAFrameWins) {
    Build b;
    b.loader->GoTwice();
    b.tw.step();
    EXPECT_EQ(b.tw.world().scene().name(), "Third");
}

TEST(SceneLoad, StaticsPreferencesSettingsAndMaterialsSurvive) {
    Build b;
    engine::World& w = b.tw.world();
    Probe::shared = 42;
    w.prefs().setInt("Key", 5);
    w.setTimeScale(0.3f);
    w.setListenerVolume(0.0f);
    w.setListenerPause(true);
    engine::Material& m = w.assets().addMaterial("Body");
    m.color = {0.25f, 0.5f, 0.75f, 1.0f};
    b.loader->Go();
    b.tw.step();
    ASSERT_EQ(w.scene().name(), "Second");
    EXPECT_EQ(Probe::shared, 42);
    EXPECT_EQ(w.prefs().getInt("Key"), 5);
    EXPECT_FLOAT_EQ(w.timeScale(), 0.3f);
    EXPECT_EQ(w.listenerVolume(), 0.0f);
    EXPECT_TRUE(w.listenerPaused());
    EXPECT_EQ(w.assets().material("Body")->color, (engine::Color{0.25f, 0.5f, 0.75f, 1.0f}));
    // Puts back the value given in describe, which also keeps the 42 from reaching later tests.
    engine::Registry::instance().resetStatics();
    EXPECT_EQ(Probe::shared, 7);
}

// At the load the sequence waits for 1 s and the call for 0.5 s, so both are still pending and
// must be dropped with their scene.
TEST(SceneLoad, UnloadEndsSequencesAndDelayedCalls) {
    Build b;
    Probe& p = *b.tw.world().scene().find("Start")->getComponent<Probe>();
    p.start(p.Steps());
    p.invoke("Ping", 0.5);
    b.loader->Go();
    b.tw.step();
    EXPECT_EQ(b.tw.world().scheduler().pending(), 0u);
    journal.clear();
    // Long enough to pass both due times, so anything that survived would have written to the
    // journal.
    b.tw.advance(2.0);
    // rfind from position 0 matches only at the start, which is where the old probe's label would
    // stand.
    for (const auto& j : journal) EXPECT_EQ(j.rfind("first", 0), std::string::npos) << j;
}

TEST(SceneLoad, AnUnknownSceneIsLoggedAndTheCurrentOneKept) {
    Build b;
    b.tw.world().requestLoad("Nowhere");
    b.tw.step();
    EXPECT_EQ(b.tw.world().scene().name(), "Test");
    EXPECT_TRUE(b.tw.log().contains("error: scene load: no scene named \"Nowhere\" in the build list"));
}
