/*
 * Takes a world through two phases: until start() the scene is a separate object that tests fill,
 * and afterwards the world owns and runs it. scene() hides the switch, so make() and loadJson()
 * work on whichever is current.
 */
#include "support/TestWorld.h"

#include <cmath>

#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"

namespace testing_support {

TestWorld::TestWorld() {
    engine::Registry::instance().resetStatics();
    engine::Services s;
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    auto ads = std::make_unique<AdRecorder>();
    auto browser = std::make_unique<BrowserRecorder>();
    auto sound = std::make_unique<SoundRecorder>();
    // Taken before the moves below: the world ends up with the fakes, and these raw pointers last
    // no longer than they do.
    prefs_ = prefs.get();
    ads_ = ads.get();
    browser_ = browser.get();
    sound_ = sound.get();
    s.prefs = std::move(prefs);
    s.ads = std::move(ads);
    s.browser = std::move(browser);
    s.sound = std::move(sound);
    s.log = std::make_unique<engine::DevLog>();
    world_ = std::make_unique<engine::World>(std::move(s));
    const char* assets = std::getenv("BUSGAME_ASSETS");
    world_->assets().loadFolder(assets ? assets : BUSGAME_ASSET_DIR, world_->log());
    building_ = std::make_unique<engine::Scene>(*world_, "Test", 0);
}

TestWorld::~TestWorld() = default;

engine::Scene& TestWorld::scene() {
    return building_ ? *building_ : world_->scene();
}

engine::SceneObject& TestWorld::make(const std::string& name, engine::SceneObject* parent) {
    return scene().createObject(name, parent);
}

bool TestWorld::loadJson(const std::string& text, std::string* error) {
    std::string e;
    const bool ok = engine::SceneLoader::loadString(text, "test.json", scene(), e);
    if (error) *error = e;
    return ok;
}

void TestWorld::start() {
    // The move leaves building_ null, which turns scene() over to the world's scene and makes a
    // second start() do nothing.
    if (building_) world_->setScene(std::move(building_));
}

void TestWorld::step(int frames, double seconds) {
    for (int i = 0; i < frames; ++i) world_->frame(seconds);
}

void TestWorld::advance(double seconds, double frame) {
    // Rounded, because a quotient a hair under 180 (3 s at 1/60) would lose a frame if cut off.
    const int n = static_cast<int>(std::llround(seconds / frame));
    step(n, frame);
}

void TestWorld::addBuildScene(int index, const std::string& name, std::function<void(engine::Scene&)> build) {
    engine::BuildEntry e;
    e.index = index;
    e.name = name;
    e.build = std::move(build);
    world_->buildList().add(std::move(e));
}

}  // namespace testing_support
