// The bus menu: first-run keys, level buttons, the panel shown on return, the
// bus display, body colours, and the buttons that leave the menu.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>

#include "MenuTesting.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Widgets.h"
#include "menus/MenuManager.h"

using engine::SceneObject;
using game::MenuManager;
using menus_testing::call;
using testing_support::TestWorld;

namespace {

// Builds a bare bus menu in a test scene and checks what MenuManager makes of stored keys, its
// static fields and its button operations. buildBusMenu creates and wires the objects, the first
// step runs the menu's start, and operations are then called by name, as buttons do. Results are
// read from panels, buttons, materials, stored keys and the loaded scene. The statics temp,
// carSelected, levelNumber, next and nextCity belong to no one menu, and several tests count on
// finding them at zero. Anything the menu's start should see must be set before the first step.
struct BusMenu {
    MenuManager* menu = nullptr;
    SceneObject* mainMenu = nullptr;
    SceneObject* levels = nullptr;
    SceneObject* city = nullptr;
    SceneObject* select = nullptr;
    SceneObject* buy = nullptr;
    SceneObject* lock = nullptr;
    SceneObject* loading = nullptr;
    SceneObject* mode = nullptr;
    std::vector<SceneObject*> buses;
    std::vector<engine::Button*> buttons;
    std::vector<engine::Material*> bodies;
};

// Four different channel values, each exact in binary, so an untouched material compares equal.
// The alpha is not 1, so painting shows there as well.
const engine::Color kUnpainted{0.125f, 0.25f, 0.5f, 0.75f};

// The menu as its scene provides it: the first panel showing, both level lists
// hidden, bus 0 on display, every level button locked with its lock mark showing.
BusMenu buildBusMenu(engine::Scene& s, int busCount = 6, int buttonCount = 20) {
    BusMenu m;
    SceneObject& root = s.createObject("Menu");
    m.menu = &root.addComponent<MenuManager>();
    m.mainMenu = &s.createObject("MainMenuPanel");
    m.levels = &s.createObject("OffroadLevels");
    m.levels->setActive(false);
    m.city = &s.createObject("CityLevels");
    m.city->setActive(false);
    m.select = &s.createObject("Select");
    m.buy = &s.createObject("Buy");
    m.lock = &s.createObject("Lock");
    m.loading = &s.createObject("Loading");
    m.loading->setActive(false);
    m.mode = &s.createObject("ModeSelection");
    for (int i = 0; i < busCount; ++i) {
        SceneObject& b = s.createObject("Bus" + std::to_string(i));
        b.setActive(i == 0);
        m.buses.push_back(&b);
        // The materials are not attached to the bus objects. Only the shared index ties body i to
        // bus i.
        engine::Material& body = s.world().assets().addMaterial("TestBody" + std::to_string(i));
        body.color = kUnpainted;
        m.bodies.push_back(&body);
    }
    for (int i = 0; i < buttonCount; ++i) {
        // The buttons hang under the off-road panel, which is hidden, so they are inactive in the
        // hierarchy though active themselves.
        SceneObject& o = s.createObject("Level" + std::to_string(i + 1), m.levels);
        auto& button = o.addComponent<engine::Button>();
        button.interactable = false;
        // The order of these two children matters: openButtons reads child 0 as the label and
        // child 1 as the lock mark.
        s.createObject("Label", &o);
        s.createObject("LockMark", &o);
        m.buttons.push_back(&button);
    }
    MenuManager& mm = *m.menu;
    // Wired by hand as a loaded scene would be. This has to happen before the world is started,
    // since the menu's start already works on these fields.
    mm.mainMenuPanel = m.mainMenu;
    mm.levelsPanel = m.levels;
    mm.cityPanel = m.city;
    mm.selectBtn = m.select;
    mm.buyBtn = m.buy;
    mm.lockImage = m.lock;
    mm.loadingPanel = m.loading;
    mm.modeselection = m.mode;
    for (auto* b : m.buses) mm.bus.push_back(b);
    for (auto* b : m.bodies) mm.body.push_back(b);
    for (auto* b : m.buttons) mm.levelsButtons.push_back(b);
    // The result holds only borrowed pointers into the scene and its assets. It must not be used
    // once another scene has been loaded.
    return m;
}

// Returns the zero-based indexes of the open buttons, so level 1 is 0 and level 11 is 10. It also
// checks on the way that each button's lock mark agrees with its interactable flag.
std::set<int> openButtons(const BusMenu& m) {
    std::set<int> open;
    for (int i = 0; i < static_cast<int>(m.buttons.size()); ++i) {
        const engine::Button& b = *m.buttons[static_cast<std::size_t>(i)];
        // activeSelf is needed, not activeInHierarchy: while the parent panel is hidden, the
        // latter would be false for every lock mark.
        const bool lockShown = b.object().child(1)->activeSelf();
        EXPECT_EQ(b.interactable, !lockShown) << "button " << i << ": interactable and lock mark disagree";
        EXPECT_TRUE(b.object().child(0)->activeSelf()) << "button " << i << ": only the lock mark is hidden";
        if (b.interactable) open.insert(i);
    }
    return open;
}

// Compared as a sequence, so the order counts as well as the values. A vehicle key of 2 makes a
// bus selectable and 1 does not. The level keys open buttons up to their number: city 1 opens
// index 0, off-road 11 opens index 10.
const std::vector<std::pair<std::string, int>> kFirstRunWrites = {
    {"UnlockedVehicle_1", 2},  {"UnlockedVehicle_2", 1},      {"UnlockedVehicle_3", 1},
    {"UnlockedVehicle_4", 1},  {"UnlockedVehicle_5", 1},      {"UnlockedVehicle_6", 1},
    {"UnLockedLevelsCity", 1}, {"UnLockedLevelsOffroad", 11},
};

}  // namespace

// ---- First launch and level buttons ----

TEST(BusMenuFirstRun, WritesTheEightKeysInOrderThenNothingOnTheNextStart) {
    menus_testing::RecordingWorld rw;
    BusMenu first;
    rw.load(0, "MainMenu_kestrow", [&](engine::Scene& s) { first = buildBusMenu(s); });
    rw.step();
    EXPECT_EQ(rw.prefs().writes, kFirstRunWrites);
    EXPECT_EQ(openButtons(first), (std::set<int>{0, 10}));
    EXPECT_TRUE(first.select->activeSelf()) << "bus 1 is the one bus that can be selected";
    EXPECT_FALSE(first.buy->activeSelf());

    // Clears the log of writes only. The stored values stay, and they are what the second start
    // has to find.
    rw.prefs().writes.clear();
    BusMenu second;
    // Loading this scene replaces the first one, so the pointers in first are not used from here
    // on.
    rw.load(1, "MainMenu_kestrow again", [&](engine::Scene& s) { second = buildBusMenu(s); });
    rw.step();
    EXPECT_TRUE(rw.prefs().writes.empty()) << "every key is present on the second start";
    EXPECT_EQ(openButtons(second), (std::set<int>{0, 10}));
}

TEST(BusMenuFirstRun, NeverOverwritesAStoredKey) {
    TestWorld tw;
    tw.prefs().setInt("UnlockedVehicle_3", 2);
    tw.prefs().setInt("UnLockedLevelsOffroad", 15);
    buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    EXPECT_EQ(tw.prefs().getInt("UnlockedVehicle_3"), 2);
    EXPECT_EQ(tw.prefs().getInt("UnLockedLevelsOffroad"), 15);
    // A key that is missing beside stored ones still gets its default, so the check is made key by
    // key and not once for the whole set.
    EXPECT_EQ(tw.prefs().getInt("UnlockedVehicle_4"), 1);
}

struct UnlockCase {
    const char* what;
    // An empty optional means the key is absent when the menu starts, which is not the same as a
    // stored 0: absent keys get the first-run defaults, while 0 opens nothing.
    std::optional<int> city, offroad;
    int buttonCount;
    std::set<int> open;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay in the same
// namespace as the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const UnlockCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class BusMenuLevelButtons : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(BusMenuLevelButtons, OpenExactlyWhatTheStoredProgressAllows) {
    const UnlockCase& c = GetParam();
    TestWorld tw;
    // With the vehicle keys present, only the level keys can still be missing. That lets the size
    // check below show that a complete set causes no write.
    for (const char* key : {"UnlockedVehicle_1", "UnlockedVehicle_2", "UnlockedVehicle_3",
                            "UnlockedVehicle_4", "UnlockedVehicle_5", "UnlockedVehicle_6"})
        tw.prefs().setInt(key, 1);
    if (c.city) tw.prefs().setInt("UnLockedLevelsCity", *c.city);
    if (c.offroad) tw.prefs().setInt("UnLockedLevelsOffroad", *c.offroad);
    const auto before = tw.prefs().values().size();
    const BusMenu m = buildBusMenu(tw.scene(), 6, c.buttonCount);
    tw.start();
    tw.step();
    EXPECT_EQ(openButtons(m), c.open);
    if (c.city && c.offroad) {
        EXPECT_EQ(tw.prefs().values().size(), before) << "no key is written";
    }
}

// City progress n opens indexes 0 to n-1, and off-road progress n opens 10 to n-1. City 4 with
// off-road 13 gives 0 to 3 and 10 to 12. Progress past the last button is cut off: off-road 21
// would reach index 20, but 20 buttons end at 19.
INSTANTIATE_TEST_SUITE_P(
    Table, BusMenuLevelButtons,
    ::testing::Values(
        UnlockCase{"fresh install", std::nullopt, std::nullopt, 20, {0, 10}},
        UnlockCase{"city 4, off-road 13", 4, 13, 20, {0, 1, 2, 3, 10, 11, 12}},
        UnlockCase{"city 11 after level 10", 11, 11, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        UnlockCase{"off-road 21 after level 20", 1, 21, 20, {0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        UnlockCase{"fewer buttons than progress", 8, 11, 5, {0, 1, 2, 3, 4}},
        UnlockCase{"stored zero opens nothing", 0, 0, 20, {}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "city 4,
        // off-road 13" becomes "city_4__off_road_13". The cast to unsigned char is needed because
        // isalnum is undefined for negative values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(BusMenuLevelButtons, AButtonWithoutALockMarkIsReportedNotACrash) {
    TestWorld tw;
    // Built with no buttons, so the bare one added below is the only button the menu meets. It has
    // no children, hence no child 1 to act as lock mark.
    BusMenu m = buildBusMenu(tw.scene(), 1, 0);
    SceneObject& bare = tw.make("BareButton");
    auto& button = tw.add<engine::Button>(bare);
    button.interactable = false;
    m.menu->levelsButtons.push_back(&button);
    tw.start();
    tw.step();
    bool reported = false;
    for (const std::string& line : tw.log().lines())
        reported |= line.find("MenuManager.onStart") != std::string::npos;
    EXPECT_TRUE(reported) << "the missing lock mark is logged against MenuManager.onStart";
}

// ---- Panels on return from a level ----

struct ReturnCase {
    const char* what;
    // The two flags going in; the three fields after them are the panels expected to show. next
    // stands for the off-road list and nextCity for the city list, and next wins when both are
    // set.
    bool next, nextCity;
    bool mainShown, offroadShown, cityShown;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class BusMenuReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(BusMenuReturn, OpensTheListOfTheSetJustPlayedAndKeepsTheFlags) {
    const ReturnCase& c = GetParam();
    TestWorld tw;
    // Set before the start because the menu picks its panel then.
    MenuManager::next = c.next;
    MenuManager::nextCity = c.nextCity;
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    EXPECT_EQ(m.mainMenu->activeSelf(), c.mainShown);
    EXPECT_EQ(m.levels->activeSelf(), c.offroadShown);
    EXPECT_EQ(m.city->activeSelf(), c.cityShown);
    // The menu reads the flags without clearing them, so a later start would open the same list
    // again unless something else resets them.
    EXPECT_EQ(MenuManager::next, c.next);
    EXPECT_EQ(MenuManager::nextCity, c.nextCity);
}

INSTANTIATE_TEST_SUITE_P(Table, BusMenuReturn,
                         ::testing::Values(ReturnCase{"next", true, false, false, true, false},
                                           ReturnCase{"nextCity", false, true, false, false, true},
                                           ReturnCase{"both_next_wins", true, true, false, true, false},
                                           ReturnCase{"neither", false, false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(BusMenuStart, PutsTimeScaleAndVolumeBackToOne) {
    TestWorld tw;
    buildBusMenu(tw.scene());
    // Zero for both is what a paused and muted game leaves behind. Time scale and volume belong to
    // the world, not the scene, so they carry over until the menu's start resets them.
    tw.world().setTimeScale(0.0f);
    tw.world().setListenerVolume(0.0f);
    tw.start();
    tw.step();
    EXPECT_EQ(tw.world().timeScale(), 1.0f);
    EXPECT_EQ(tw.world().listenerVolume(), 1.0f);
}

// ---- The bus display ----

struct TurnCase {
    int busCount;
    int temp;
    const char* op;
    // Serves both as the value expected in temp and as the index of the one bus that may show.
    int expected;
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.op << " from " << c.temp << " of " << c.busCount;
}

class BusDisplayTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(BusDisplayTurn, WrapsAndShowsOnlyTheBusOnDisplay) {
    const TurnCase& c = GetParam();
    TestWorld tw;
    const BusMenu m = buildBusMenu(tw.scene(), c.busCount);
    tw.start();
    tw.step();
    // Setting temp directly leaves bus 0 showing. NextCar from 2 must therefore hide bus 0 as well
    // as show bus 3; hiding just the bus it turned away from would leave two on display.
    MenuManager::temp = c.temp;
    call(*m.menu, c.op);
    EXPECT_EQ(MenuManager::temp, c.expected);
    for (int i = 0; i < c.busCount; ++i)
        EXPECT_EQ(m.buses[static_cast<std::size_t>(i)]->activeSelf(), i == c.expected) << "bus " << i;
}

// With one bus, both directions lead back to 0. With six, PrevCar from 0 wraps to 5 and NextCar
// from 5 wraps to 0.
INSTANTIATE_TEST_SUITE_P(Table, BusDisplayTurn,
                         ::testing::Values(TurnCase{1, 0, "NextCar", 0}, TurnCase{1, 0, "PrevCar", 0},
                                           TurnCase{6, 0, "PrevCar", 5}, TurnCase{6, 5, "NextCar", 0},
                                           TurnCase{6, 2, "NextCar", 3}, TurnCase{6, 3, "PrevCar", 2}));

struct DisplayCase {
    // Zero-based, while the keys count from 1: temp 5 reads "UnlockedVehicle_6".
    int temp;
    std::optional<int> stored;  // "UnlockedVehicle_<temp + 1>"
    bool selectable;
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << "temp " << c.temp << ", key " << (c.stored ? std::to_string(*c.stored) : "absent");
}

class BusDisplayButtons : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(BusDisplayButtons, SelectOrBuyAndLockFollowTheKeyOfTheBusOnDisplay) {
    const DisplayCase& c = GetParam();
    TestWorld tw;
    // Eight buses are more than the six keys written on the first run, so temp 7 asks for
    // "UnlockedVehicle_8", which no one has stored.
    const BusMenu m = buildBusMenu(tw.scene(), 8);
    tw.start();
    tw.step();
    MenuManager::temp = c.temp;
    const std::string key = "UnlockedVehicle_" + std::to_string(c.temp + 1);
    // Written after the first step, over the first-run default. The next step has to read the key
    // afresh for the buttons to follow.
    if (c.stored) tw.prefs().setInt(key, *c.stored);
    tw.step();
    EXPECT_EQ(m.select->activeSelf(), c.selectable);
    EXPECT_EQ(m.buy->activeSelf(), !c.selectable);
    EXPECT_EQ(m.lock->activeSelf(), !c.selectable);
}

// Exactly 2 makes a bus selectable. Both 1 and 3 leave it locked, so the rule is equality and not
// a minimum.
INSTANTIATE_TEST_SUITE_P(Table, BusDisplayButtons,
                         ::testing::Values(DisplayCase{0, std::nullopt, true},  // first-run default 2
                                           DisplayCase{1, std::nullopt, false},
                                           DisplayCase{5, std::nullopt, false}, DisplayCase{1, 2, true},
                                           DisplayCase{0, 1, false}, DisplayCase{0, 3, false},
                                           DisplayCase{7, std::nullopt, false}));  // no key: reads 0

TEST(BusDisplay, FollowsTempFromFrameToFrame) {
    TestWorld tw;
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    ASSERT_TRUE(m.select->activeSelf());
    // NextCar changes temp and the visible bus at once, but the select, buy and lock objects are
    // refreshed by the frame's update. Hence the step before each change in them is checked.
    call(*m.menu, "NextCar");
    EXPECT_TRUE(m.select->activeSelf()) << "the display changes with the next frame, not inside NextCar";
    tw.step();
    EXPECT_FALSE(m.select->activeSelf());
    EXPECT_TRUE(m.lock->activeSelf());
    call(*m.menu, "PrevCar");
    tw.step();
    EXPECT_TRUE(m.select->activeSelf());
}

TEST(BusDisplay, SelectVehicleCopiesTempAndNothingElseDoes) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    call(*m.menu, "NextCar");
    call(*m.menu, "NextCar");
    EXPECT_EQ(MenuManager::carSelected, 0) << "turning the display selects nothing";
    call(*m.menu, "SelectVehicle");
    EXPECT_EQ(MenuManager::carSelected, 2);
    // Moves temp on to 3 while carSelected is 2. Had LevelSelction copied temp, the last check
    // would read 3.
    call(*m.menu, "NextCar");
    call(*m.menu, "LevelSelction", 3);
    EXPECT_EQ(MenuManager::carSelected, 2) << "starting a level keeps the last selected bus";
}

// ---- Body colours ----

struct ColourCase {
    int index;
    std::optional<std::array<int, 3>> bytes;  // nothing: the material is left alone
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << "ChangeColor(" << c.index << ")";
}

class BusBodyColour : public ::testing::TestWithParam<ColourCase> {};

// Comparing bit patterns demands the very same float, so a neighbouring value one rounding step
// away fails.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
// Divides in double and rounds to float once at the end: 246 / 255.0 is 0.96470588..., which
// becomes 0.9647059f.
float fromByte(int byte) {
    return static_cast<float>(byte / 255.0);
}

TEST_P(BusBodyColour, PaintsTheDisplayedBusWithTheNearestFloatToEachByte) {
    const ColourCase& c = GetParam();
    TestWorld tw;
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    // A bus other than the first, so that painting body 0 regardless of temp would be caught.
    MenuManager::temp = 2;
    call(*m.menu, "ChangeColor", c.index);
    const engine::Color got = m.bodies[2]->color;
    if (!c.bytes) {
        EXPECT_EQ(got, kUnpainted);
    } else {
        EXPECT_EQ(bits(got.r), bits(fromByte((*c.bytes)[0])));
        EXPECT_EQ(bits(got.g), bits(fromByte((*c.bytes)[1])));
        EXPECT_EQ(bits(got.b), bits(fromByte((*c.bytes)[2])));
        // Painting also sets the alpha, which was 0.75 before, to fully opaque.
        EXPECT_EQ(bits(got.a), bits(1.0f));
    }
    for (std::size_t i = 0; i < m.bodies.size(); ++i)
        if (i != 2) {
            EXPECT_EQ(m.bodies[i]->color, kUnpainted) << "only the displayed bus is painted, not " << i;
        }
    // The eight are the first-run keys, all written by the start; a saved colour would make a
    // ninth.
    EXPECT_EQ(tw.prefs().values().size(), 8u) << "the colour is not saved";
}

// Only 1 to 5 name a colour. 0, 6 and -1 lie just outside that range or below zero and must leave
// the material alone.
INSTANTIATE_TEST_SUITE_P(Table, BusBodyColour,
                         ::testing::Values(ColourCase{0, std::nullopt},
                                           ColourCase{1, std::array<int, 3>{246, 34, 34}},
                                           ColourCase{2, std::array<int, 3>{70, 189, 22}},
                                           ColourCase{3, std::array<int, 3>{0, 139, 255}},
                                           ColourCase{4, std::array<int, 3>{210, 187, 0}},
                                           ColourCase{5, std::array<int, 3>{102, 198, 206}},
                                           ColourCase{6, std::nullopt}, ColourCase{-1, std::nullopt}));

// Ties the decimal constants of the palette to the bytes used in the table above, so the two ways
// of writing a colour can stand for each other.
TEST(BusBodyColour, TheTableValuesAreTheNearestFloats) {
    // The written form in the palette and the byte it stands for name the same float.
    EXPECT_EQ(bits(0.9647059f), bits(fromByte(246)));
    EXPECT_EQ(bits(0.13333334f), bits(fromByte(34)));
    EXPECT_EQ(bits(0.27450982f), bits(fromByte(70)));
    EXPECT_EQ(bits(0.7411765f), bits(fromByte(189)));
    EXPECT_EQ(bits(0.08627451f), bits(fromByte(22)));
    EXPECT_EQ(bits(0.54509807f), bits(fromByte(139)));
    EXPECT_EQ(bits(0.8235294f), bits(fromByte(210)));
    EXPECT_EQ(bits(0.73333335f), bits(fromByte(187)));
    EXPECT_EQ(bits(0.4f), bits(fromByte(102)));
    EXPECT_EQ(bits(0.7764706f), bits(fromByte(198)));
    EXPECT_EQ(bits(0.80784315f), bits(fromByte(206)));
}

// ---- Leaving the menu ----

TEST(BusMenuLeave, LevelSelctionStoresTheLevelMutesAndLoadsTheGameplaySceneAfterATenthOfASecond) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    call(*m.menu, "LevelSelction", 7);
    EXPECT_EQ(MenuManager::levelNumber, 7);
    EXPECT_EQ(tw.world().listenerVolume(), 0.0f);
    // The limit of one second lies well above the expected tenth, so a late load is measured and
    // fails on its time.
    const double took = menus_testing::secondsUntilScene(tw, "GamePlay_kestrow", 1.0);
    // Time moves in whole frames, so the load falls on the first frame at or after 0.1 s. The
    // allowed window is therefore one frame wide, open at its upper end.
    EXPECT_GE(took, 0.1);
    EXPECT_LT(took, 0.1 + TestWorld::kFrame);
    EXPECT_EQ(tw.world().listenerVolume(), 0.0f)
        << "the gameplay scene turns the sound back on, not the menu";
}

TEST(BusMenuLeave, FreemodeShowsTheOverlayAndLoadsTheFreeDriveSceneThreeSecondsLater) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    call(*m.menu, "Freemode");
    EXPECT_TRUE(m.loading->activeSelf());
    EXPECT_FALSE(m.mode->activeSelf());
    // Counted from the call, with a second to spare over the expected three. As above, the load
    // may come up to one frame late but not early.
    const double took = menus_testing::secondsUntilScene(tw, "GamePlay_kestrowfree", 4.0);
    EXPECT_GE(took, 3.0);
    EXPECT_LT(took, 3.0 + TestWorld::kFrame);
    EXPECT_EQ(MenuManager::levelNumber, 0) << "free drive writes no static of the bus menu";
}

TEST(BusMenuLeave, FreemodeGoesThroughTheDelayedCallWhichOutlivesTheMenusDeactivation) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    call(*m.menu, "Freemode");
    // A timed sequence would end here; the delayed call of Loadfree does not.
    m.menu->object().setActive(false);
    EXPECT_GE(menus_testing::secondsUntilScene(tw, "GamePlay_kestrowfree", 4.0), 3.0);
}

TEST(BusMenuLeave, LoadfreeLoadsAtOnce) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    call(*m.menu, "Loadfree");
    // One step carries out the requested load. A delay of even a few frames would leave the old
    // scene's name in the check below.
    tw.step();
    EXPECT_EQ(tw.world().scene().name(), "GamePlay_kestrowfree");
}

class BusMenuBack : public ::testing::TestWithParam<const char*> {};

TEST_P(BusMenuBack, HidesTheOverlayAfterOneSecondAndChangesNothingElse) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    // Shown by hand, because these operations only hide the overlay; without this the last check
    // on it would prove nothing.
    m.loading->setActive(true);
    call(*m.menu, GetParam());
    // Stops one frame short of the full second, where the overlay must still show. The single step
    // after it reaches the second and hides it, which pins the delay to one frame.
    tw.advance(1.0 - TestWorld::kFrame);
    EXPECT_TRUE(m.loading->activeSelf());
    tw.step();
    EXPECT_FALSE(m.loading->activeSelf());
    EXPECT_TRUE(m.mainMenu->activeSelf());
    EXPECT_TRUE(m.mode->activeSelf());
    // A scene load asked for when the overlay was hidden would take effect in this step, so the
    // name is checked only after it.
    tw.step();
    EXPECT_EQ(tw.world().scene().name(), "Test") << "no scene is loaded";
}

INSTANTIATE_TEST_SUITE_P(Both, BusMenuBack, ::testing::Values("BackButtonAds", "Mback"));

struct DoNothingCase {
    const char* op;
    // The argument handed over with the call: empty for operations that take none, a number for
    // UnlockingAds.
    engine::Arg arg;
};

void PrintTo(const DoNothingCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.op;
}

class BusMenuDoNothing : public ::testing::TestWithParam<DoNothingCase> {};

TEST_P(BusMenuDoNothing, IsBoundByNameAndChangesNothing) {
    TestWorld tw;
    menus_testing::addMenuBuildScenes(tw);
    const BusMenu m = buildBusMenu(tw.scene());
    tw.start();
    tw.step();
    // A copy, not a reference, since otherwise the store would be compared with itself. It is
    // taken after the start, so the first-run keys are already in it.
    const auto prefsBefore = tw.prefs().values();
    call(*m.menu, GetParam().op, GetParam().arg);
    tw.step();
    EXPECT_EQ(tw.prefs().values(), prefsBefore);
    EXPECT_TRUE(tw.ads().calls.empty());
    EXPECT_TRUE(tw.browser().opened.empty());
    // Catches delayed work too: a sequence begun by the call would still be running here, before
    // any effect of it could be seen.
    EXPECT_EQ(m.menu->runningSequences(), 0);
    EXPECT_EQ(tw.world().scene().name(), "Test");
    EXPECT_EQ(MenuManager::temp, 0);
    EXPECT_EQ(MenuManager::carSelected, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BusMenuDoNothing,
                         ::testing::Values(DoNothingCase{"UnlockVehilceAds", {}},
                                           DoNothingCase{"UnlockingAds", 3}, DoNothingCase{"OnPlayer", {}},
                                           DoNothingCase{"OnPrewaded", {}}, DoNothingCase{"Rikshaw", {}}),
                         [](const auto& info) { return std::string(info.param.op); });
