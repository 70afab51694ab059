// The free-drive level list, progress and lock marks, and the navigation
// buttons around the garage.
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <optional>

#include "MenuTesting.h"
#include "engine/scene/Describe.h"
#include "menus/Cenable.h"
#include "menus/LevelSelection.h"
#include "menus/backtomainmenue.h"
#include "menus/lockmanager.h"
#include "menus/lockmanager1.h"
#include "menus/nexttolevelselection.h"

using engine::SceneObject;
using game::LevelSelection;
using menus_testing::call;
using testing_support::TestWorld;

// ---- Choosing a free-drive level ----

TEST(FreeDriveLevelChoice, Setlevelnumber5ShowsTheOverlayAndLoadsFirstThreeSecondsLater) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    SceneObject& root = tw.make("Levels");
    auto& ls = tw.add<LevelSelection>(root);
    SceneObject& overlay = tw.make("Overlay");
    overlay.setActive(false);
    // Starts hidden, so that the check after the call shows the overlay being switched on by it.
    ls.panal = &overlay;
    tw.start();
    tw.step();
    tw.world().setTimeScale(0.0f);  // a paused screen does not hold the load back
    call(ls, "Setlevelnumber", 5);
    EXPECT_EQ(LevelSelection::levelnumber, 5);
    EXPECT_TRUE(overlay.activeSelf());
    // Checked before any further frame: the call itself puts the time scale back to 1, without
    // waiting for the new scene.
    EXPECT_EQ(tw.world().timeScale(), 1.0f);
    // The 5.0 is the limit on the search, not the expected time. The load must fall in the first
    // frame at or after three seconds, hence the window of a single frame below.
    const double took = menus_testing::secondsUntilScene(tw, "First", 5.0);
    EXPECT_GE(took, 3.0);
    EXPECT_LT(took, 3.0 + TestWorld::kFrame);
    EXPECT_EQ(LevelSelection::levelnumber, 5) << "the level reaches the driving scene";
}

TEST(FreeDriveLevelChoice, SceneStartSetsTheTimeScaleToOne) {
    TestWorld tw;
    SceneObject& root = tw.make("Levels");
    tw.add<LevelSelection>(root);
    // Neither 0 nor 1, so a start that left the scale alone would be seen.
    tw.world().setTimeScale(0.001f);
    tw.start();
    tw.step();
    EXPECT_EQ(tw.world().timeScale(), 1.0f);
}

// ---- Immediate navigation buttons ----

// One row of the button table: a class on object "host", its fields pointing
// at objects a to d, an operation, and what must follow.
struct NavCase {
    const char* what;
    // Used as the component's "type" in the scene JSON, so it must be the name the class is
    // registered under.
    const char* cls;
    const char* fields;  // JSON object of the component's fields
    const char* op;
    // Left empty for operations that take no argument.
    engine::Arg arg;
    std::map<std::string, bool> activeAfter;  // objects a to d; the others keep their state
    // At most one of the two load fields is set in a row. With neither, the test demands that the
    // first scene is still there. Index 0 is a real target, which is why this is optional and not
    // a plain number.
    std::optional<int> loadIndex;
    std::optional<std::string> loadName;
    // The static is named as "class.member" and paired with the value it must hold after the
    // operation.
    std::optional<std::pair<std::string, int>> staticAfter;
    // Nothing here means the volume must stay at the 0.5 the test sets, not that it goes
    // unchecked.
    std::optional<float> volumeAfter;
};

void PrintTo(const NavCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class NavigationButtons : public ::testing::TestWithParam<NavCase> {};

TEST_P(NavigationButtons, DoWhatTheirRowSays) {
    const NavCase& c = GetParam();
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    // Each object starts in the state opposite to the one the row expects, so a
    // change that does not happen shows.
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::json host = {{"id", "host"}, {"name", "Host"}};
    // The row's fields become the component object itself and the type is added to it. Values such
    // as "a" refer to the ids of the objects created below.
    nlohmann::json component = nlohmann::json::parse(c.fields);
    component["type"] = c.cls;
    host["components"] = nlohmann::json::array({component});
    objects.push_back(host);
    for (const char* id : {"a", "b", "c", "d"}) {
        const auto it = c.activeAfter.find(id);
        // A row with {"b", true} creates b inactive. Objects the row does not mention start active
        // and must still be active afterwards, so an operation that hides too much is caught.
        const bool startActive = it == c.activeAfter.end() ? true : !it->second;
        objects.push_back({{"id", id}, {"name", std::string("Object_") + id}, {"active", startActive}});
    }
    std::string error;
    // Stops the test here, since the code below uses the found objects without checking them for
    // null.
    ASSERT_TRUE(tw.loadJson(nlohmann::json{{"objects", objects}}.dump(), &error)) << error;
    tw.start();
    tw.step();
    // Halfway between the 0 and 1 that the sound operations set, so both a missing change and an
    // unwanted one show.
    tw.world().setListenerVolume(0.5f);
    // The host has a single component, so the first one is the class under test.
    engine::Component* target = tw.world().scene().find("Host")->components().front().get();
    call(*target, c.op, c.arg);

    // Checked before the next frame, while the objects still exist: a row that loads a scene
    // replaces them in the step below.
    for (const char* id : {"a", "b", "c", "d"}) {
        const SceneObject* o = tw.world().scene().find(std::string("Object_") + id);
        const auto it = c.activeAfter.find(id);
        EXPECT_EQ(o->activeSelf(), it == c.activeAfter.end() ? true : it->second) << "object " << id;
    }
    if (c.staticAfter) {
        EXPECT_EQ(menus_testing::staticValue(c.staticAfter->first), c.staticAfter->second);
    }
    EXPECT_EQ(tw.world().listenerVolume(), c.volumeAfter.value_or(0.5f));
    EXPECT_TRUE(tw.browser().opened.empty());

    // Loads are carried out by the frame after the request, so the scene can be judged only after
    // this step.
    tw.step();
    if (c.loadIndex) {
        EXPECT_EQ(tw.world().loadedSceneIndex(), *c.loadIndex);
        EXPECT_EQ(tw.world().scene().name(), "BuildIndex" + std::to_string(*c.loadIndex));
    } else if (c.loadName) {
        EXPECT_EQ(tw.world().scene().name(), *c.loadName);
    } else {
        EXPECT_EQ(tw.world().scene().name(), "Test") << "no scene is loaded";
    }
}

// The values follow the order of the NavCase fields, and {} means no argument, no listed object or
// no expected change, depending on its place. A new row has to keep all the places, since a value
// moved by one may still compile and check something else.
INSTANTIATE_TEST_SUITE_P(
    Table, NavigationButtons,
    ::testing::Values(
        NavCase{
            "LevelMain_Setlevelnumber", "LevelMain", "{}", "Setlevelnumber", {}, {}, {}, "MainMenu", {}, {}},
        NavCase{"mainmenumanager_Play",
                "mainmenumanager",
                R"({"MainMenu": "a", "Mode": "b", "LevelSelectionPanal": "c"})",
                "Play",
                {},
                {{"a", false}, {"b", true}},
                {},
                {},
                {},
                {}},
        NavCase{"mainmenumanager_ModeActive",
                "mainmenumanager",
                R"({"MainMenu": "a", "Mode": "b", "LevelSelectionPanal": "c"})",
                "ModeActive",
                {},
                {{"b", false}, {"c", true}},
                {},
                {},
                {},
                {}},
        NavCase{"mainmenumanager_LevelSelection",
                "mainmenumanager",
                "{}",
                "LevelSelection",
                4,
                {},
                1,
                {},
                std::pair<std::string, int>{"mainmenumanager.levelnum", 4},
                {}},
        NavCase{"mainmenumanager_SoundOff", "mainmenumanager", "{}", "SoundOff", {}, {}, {}, {}, {}, 0.0f},
        NavCase{"mainmenumanager_SoundOn", "mainmenumanager", "{}", "SoundOn", {}, {}, {}, {}, {}, 1.0f},
        NavCase{"mainmenuemanagar1_play",
                "mainmenuemanagar1",
                R"({"mainmenue1": "a", "levelselectionpanel": "b"})",
                "play",
                {},
                {{"a", false}, {"b", true}},
                {},
                {},
                {},
                {}},
        NavCase{"mainmenuemanagar1_levelselection",
                "mainmenuemanagar1",
                "{}",
                "levelselection",
                6,
                {},
                1,
                {},
                std::pair<std::string, int>{"mainmenuemanagar1.levelnum1", 6},
                {}},
        NavCase{"nexttolevelselection_LevelSelection",
                "nexttolevelselection",
                "{}",
                "LevelSelection",
                9,
                {},
                1,
                {},
                std::pair<std::string, int>{"nexttolevelselection.levelnum", 9},
                {}},
        NavCase{"nexttolevelselection_Not",
                "nexttolevelselection",
                R"({"mainmeue": "a", "levelselection": "b", "loadingPanel": "c", "img": "d"})",
                "Not",
                {},
                {{"d", false}},
                {},
                {},
                {},
                {}},
        NavCase{"gotocarslection_play", "gotocarslection", "{}", "play", {}, {}, 1, {}, {}, {}},
        NavCase{"gotomodeselection_play",
                "gotomodeselection",
                R"({"carselectionoff": "a"})",
                "play",
                {},
                {{"a", false}},
                2,
                {},
                {},
                {}},
        NavCase{"backtocarselction_play",
                "backtocarselction",
                R"({"modepaneloff": "a"})",
                "play",
                {},
                {{"a", true}},
                1,
                {},
                {},
                {}},
        NavCase{"backtomainmenue_play",
                "backtomainmenue",
                R"({"carselection": "a"})",
                "play",
                {},
                {{"a", true}},
                0,
                {},
                {},
                1.0f}),
    [](const auto& info) { return std::string(info.param.what); });

// backtomainmenue.play: the object it shows runs its activation while the
// sound is still on, then the sound is muted, the load requested and the sound
// turned back on.
namespace {
// Notes the state of the world at the moment its object is activated, which is the only way to see
// the middle of play() from outside.
class ActivationProbe : public engine::Behaviour {
  public:
    // Both starting values differ from what the test expects, so a probe that never ran fails the
    // checks.
    float volumeSeen = -1.0f;
    bool loadPendingSeen = true;
    void onEnable() override {
        volumeSeen = world().listenerVolume();
        loadPendingSeen = world().loadPending();
    }
    static void describe(engine::ClassBuilder<ActivationProbe>&) {}
};
REGISTER_CLASS(ActivationProbe)
}  // namespace

TEST(NavigationButtons, BackToMainMenuShowsThenMutesRequestsTheLoadAndUnmutes) {
    menus_testing::RecordingWorld rw;
    // Filled in by the builder while the scene loads, and usable only until the menu scene
    // replaces this one.
    game::backtomainmenue* back = nullptr;
    ActivationProbe* probe = nullptr;
    rw.load(1, "Garage", [&](engine::Scene& s) {
        back = &s.createObject("Back").addComponent<game::backtomainmenue>();
        SceneObject& shown = s.createObject("CarSelection");
        // Must come before the probe is added, so that its onEnable runs when play() shows the
        // object and not while the scene is being built.
        shown.setActive(false);
        probe = &shown.addComponent<ActivationProbe>();
        back->carselection = &shown;
    });
    engine::BuildEntry menu;
    // play() loads build index 0, so an entry has to exist there. Its own name lets the end of the
    // test prove that this scene was loaded.
    menu.index = 0;
    menu.name = "FreeDriveMenu";
    menu.build = [](engine::Scene& s) { s.createObject("Menu"); };
    rw.world().buildList().add(std::move(menu));
    rw.step();
    // Forgets volume changes made while the scene was starting; the comparison below is with those
    // of play() alone.
    rw.listener().changes.clear();

    call(*back, "play");
    // Full volume and no load pending while the object is being activated: showing it comes before
    // both the mute and the request.
    EXPECT_EQ(probe->volumeSeen, 1.0f);
    EXPECT_FALSE(probe->loadPendingSeen);
    // Exactly two changes in this order, down to 0 and then back to 1. Checking only the final
    // volume would miss a mute that never happened.
    const std::vector<std::pair<float, bool>> expected = {{0.0f, false}, {1.0f, false}};
    EXPECT_EQ(rw.listener().changes, expected);
    EXPECT_TRUE(rw.world().loadPending());
    rw.step();
    EXPECT_EQ(rw.world().scene().name(), "FreeDriveMenu");
    EXPECT_EQ(rw.world().loadedSceneIndex(), 0);
}

TEST(NavigationButtons, NextToLevelSelectionSwapsTheOverlayForTheListTwoSecondsLater) {
    TestWorld tw;
    SceneObject& root = tw.make("Next");
    auto& n = tw.add<game::nexttolevelselection>(root);
    SceneObject& menu = tw.make("MainMenu");
    SceneObject& list = tw.make("LevelList");
    list.setActive(false);
    SceneObject& loading = tw.make("Loading");
    loading.setActive(false);
    n.mainmeue = &menu;
    n.levelselection = &list;
    n.loadingPanel = &loading;
    tw.start();
    tw.step();
    // The two-second wait has to run although the screen was paused, so play() must set the scale
    // back to 1, as checked below.
    tw.world().setTimeScale(0.0f);
    call(n, "play");
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(loading.activeSelf());
    EXPECT_FALSE(list.activeSelf());
    EXPECT_EQ(tw.world().timeScale(), 1.0f);
    // Stops one frame short of two seconds, where the overlay must still be up. The single step
    // after it completes the time and must bring the swap, so a delay that is too short or too
    // long fails.
    tw.advance(2.0 - TestWorld::kFrame);
    EXPECT_TRUE(loading.activeSelf());
    tw.step();
    EXPECT_FALSE(loading.activeSelf());
    EXPECT_TRUE(list.activeSelf());
    EXPECT_TRUE(tw.ads().calls.empty()) << "the sequence itself asks for no advertisement";
}

// ---- Progress recorded by Cenable ----

struct CenableCase {
    int levelnumber;
    // Nothing here leaves the key unwritten, as before any progress has been recorded.
    std::optional<int> storedBefore;  // "unlockstatus"
    int levelnumberAfter;
    // Nothing here means the key must be absent afterwards, not that it holds 0.
    std::optional<int> unlockstatus;
    // Whether the keys "L2" and "L3" must exist. When they do, their value has to be 1.
    bool l2, l3;
    bool imgShown;
};

// The rows of this table have no names of their own, so this text is what identifies a failing
// one.
void PrintTo(const CenableCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << "levelnumber " << c.levelnumber << ", stored "
       << (c.storedBefore ? std::to_string(*c.storedBefore) : "absent");
}

class CenableProgress : public ::testing::TestWithParam<CenableCase> {};

TEST_P(CenableProgress, RecordsTheLevelRaisesTheFirstTwoAndShowsTheImage) {
    const CenableCase& c = GetParam();
    TestWorld tw;
    if (c.storedBefore) tw.prefs().setInt("unlockstatus", *c.storedBefore);
    // Set before the start because Cenable reads it as soon as its object becomes active. The
    // value is static and would otherwise be whatever was last put there.
    LevelSelection::levelnumber = c.levelnumber;
    SceneObject& root = tw.make("Finish");
    auto& ce = tw.add<game::Cenable>(root);
    SceneObject& img = tw.make("Image");
    // Hidden first, so an image that shows was switched on by the component.
    img.setActive(false);
    ce.img = &img;
    tw.start();  // the object is active from the beginning: Cenable acts now
    EXPECT_EQ(LevelSelection::levelnumber, c.levelnumberAfter);
    // Presence is checked apart from the value, since reading a missing key gives a number as
    // well.
    EXPECT_EQ(tw.prefs().hasKey("unlockstatus"), c.unlockstatus.has_value());
    if (c.unlockstatus) {
        EXPECT_EQ(tw.prefs().getInt("unlockstatus"), *c.unlockstatus);
    }
    EXPECT_EQ(tw.prefs().hasKey("L2"), c.l2);
    EXPECT_EQ(tw.prefs().hasKey("L3"), c.l3);
    if (c.l2) {
        EXPECT_EQ(tw.prefs().getInt("L2"), 1);
    }
    if (c.l3) {
        EXPECT_EQ(tw.prefs().getInt("L3"), 1);
    }
    EXPECT_EQ(img.activeSelf(), c.imgShown);
    // Further frames would expose repeated work: level 1 has become 2, and acting again would make
    // it 3.
    tw.step(3);
    EXPECT_EQ(LevelSelection::levelnumber, c.levelnumberAfter) << "it acts once, not each frame";
}

// Levels 1 and 2 move the number up by one and write "L2" or "L3". Levels 3, 6, 7, 9 and 11 keep
// their number and are stored as progress, while 0 and 12 store nothing. The stored value only
// rises: 9 over 4 gives 9, but 3 over 7 stays 7. Level 7 is recorded without showing the image.
INSTANTIATE_TEST_SUITE_P(Table, CenableProgress,
                         ::testing::Values(CenableCase{0, std::nullopt, 0, std::nullopt, false, false, false},
                                           CenableCase{1, std::nullopt, 2, std::nullopt, true, false, false},
                                           CenableCase{2, std::nullopt, 3, std::nullopt, false, true, true},
                                           CenableCase{3, std::nullopt, 3, 3, false, false, true},
                                           CenableCase{6, std::nullopt, 6, 6, false, false, true},
                                           CenableCase{7, std::nullopt, 7, 7, false, false, false},
                                           CenableCase{9, 4, 9, 9, false, false, true},
                                           CenableCase{11, std::nullopt, 11, 11, false, false, true},
                                           CenableCase{12, std::nullopt, 12, std::nullopt, false, false,
                                                       false},
                                           // Replays never close levels opened later.
                                           CenableCase{3, 7, 3, 7, false, false, true},
                                           CenableCase{7, 9, 7, 9, false, false, false}));

// Three scenes share one store: level 7 is finished, level 3 is replayed in a second scene, and a
// third scene reads the progress for its lock marks.
TEST(CenableProgress, FinishingThreeAfterSevenKeepsSevenAndTheLockMarksOfLevelsUpToEight) {
    TestWorld tw;
    LevelSelection::levelnumber = 7;
    {
        SceneObject& root = tw.make("Finish");
        auto& ce = tw.add<game::Cenable>(root);
        ce.img = &tw.make("Image");
    }
    tw.start();
    // The replay proves nothing unless 7 was stored first, so the test stops here otherwise.
    ASSERT_EQ(tw.prefs().getInt("unlockstatus"), 7);

    menus_testing::addMenuBuildScenes(tw);
    // Has to be set before scene 8 is loaded, because its Cenable acts during the load.
    LevelSelection::levelnumber = 3;
    tw.addBuildScene(8, "Replay", [](engine::Scene& s) {
        SceneObject& root = s.createObject("Finish");
        auto& ce = root.addComponent<game::Cenable>();
        ce.img = &s.createObject("Image");
    });
    // Loads within the call instead of waiting for a frame, so the stored progress can be checked
    // on the next line.
    ASSERT_TRUE(tw.world().loadIndexNow(8));
    EXPECT_EQ(tw.prefs().getInt("unlockstatus"), 7);

    // Filled by the builder below, which holds a reference to it, so it must outlive the load of
    // scene 9.
    std::vector<SceneObject*> locks;
    tw.addBuildScene(9, "LevelList", [&](engine::Scene& s) {
        auto& lm = s.createObject("Locks").addComponent<game::lockmanager>();
        for (int i = 0; i < 12; ++i) {
            locks.push_back(&s.createObject("Lock" + std::to_string(i)));
            lm.locks.push_back(locks.back());
        }
    });
    ASSERT_TRUE(tw.world().loadIndexNow(9));
    // The marks are checked after a frame has run, which gives the lock manager its turn. With 7
    // stored, marks 0 to 7 are gone and 8 to 11 remain.
    tw.step();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(locks[static_cast<std::size_t>(i)]->activeSelf(), i > 7) << "lock " << i;
}

TEST(CenableProgress, ActsWhenItsObjectFirstBecomesActiveAndOnlyThen) {
    TestWorld tw;
    LevelSelection::levelnumber = 1;
    SceneObject& root = tw.make("Finish");
    // Switched off before the component is added, so neither the start nor the first frame may
    // count the level.
    root.setActive(false);
    auto& ce = tw.add<game::Cenable>(root);
    ce.img = &tw.make("Image");
    tw.start();
    tw.step();
    EXPECT_EQ(LevelSelection::levelnumber, 1);
    root.setActive(true);
    // No frame lies between the activation and this check: the component acts inside setActive.
    EXPECT_EQ(LevelSelection::levelnumber, 2);
    root.setActive(false);
    root.setActive(true);
    // The first activation turned 1 into 2; a second count would give 3.
    EXPECT_EQ(LevelSelection::levelnumber, 2) << "a second activation does not count the level again";
}

// ---- Lock marks ----

struct LockCase {
    const char* what;
    const char* cls;
    // Nothing here leaves the key unwritten. The expected result is then the same as for a stored
    // 0: mark 0 alone is removed.
    std::optional<int> unlockstatus;
    int locks;
    // How many marks disappear, counted from mark 0: those with an index below this number must be
    // inactive, the rest still active.
    int removed;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class LockManagers : public ::testing::TestWithParam<LockCase> {};

// Runs both manager classes through the same scene, built from JSON so that the class can be
// chosen by name in the row.
TEST_P(LockManagers, RemoveLockMarksZeroToTheStoredProgress) {
    const LockCase& c = GetParam();
    TestWorld tw;
    if (c.unlockstatus) tw.prefs().setInt("unlockstatus", *c.unlockstatus);
    nlohmann::json objects = nlohmann::json::array();
    // The order of the ids is the order of the component's list, so position i in the list is the
    // object named "Lock" plus i.
    nlohmann::json ids = nlohmann::json::array();
    for (int i = 0; i < c.locks; ++i) {
        const std::string id = "lock" + std::to_string(i);
        objects.push_back({{"id", id}, {"name", "Lock" + std::to_string(i)}});
        ids.push_back(id);
    }
    // The nested braces make an array with one component object in it. The manager needs no id
    // because nothing refers to it.
    objects.push_back({{"name", "Manager"}, {"components", {{{"type", c.cls}, {"locks", ids}}}}});
    std::string error;
    ASSERT_TRUE(tw.loadJson(nlohmann::json{{"objects", objects}}.dump(), &error)) << error;
    tw.start();
    tw.step();
    for (int i = 0; i < c.locks; ++i)
        EXPECT_EQ(tw.world().scene().find("Lock" + std::to_string(i))->activeSelf(), i >= c.removed)
            << "lock " << i;
    EXPECT_TRUE(tw.log().lines().empty()) << "stopping at the last lock mark is not an error";
}

// The count is the stored progress plus one, limited by the marks there are: 4 of twelve removes
// marks 0 to 4, which is 5, while 4 of three removes just the 3 that exist. With 11 of twelve the
// last mark goes too. The paired rows hold lockmanager and lockmanager1 to the same rule.
INSTANTIATE_TEST_SUITE_P(Table, LockManagers,
                         ::testing::Values(LockCase{"absent", "lockmanager", std::nullopt, 12, 1},
                                           LockCase{"absent_1", "lockmanager1", std::nullopt, 12, 1},
                                           LockCase{"four_of_twelve", "lockmanager", 4, 12, 5},
                                           LockCase{"four_of_twelve_1", "lockmanager1", 4, 12, 5},
                                           LockCase{"four_of_three", "lockmanager", 4, 3, 3},
                                           LockCase{"four_of_three_1", "lockmanager1", 4, 3, 3},
                                           LockCase{"eleven_of_twelve", "lockmanager", 11, 12, 12}),
                         [](const auto& info) { return std::string(info.param.what); });
