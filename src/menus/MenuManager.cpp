/*
 * Runs the main menu: which panel opens, which levels are unlocked, which bus is shown and which
 * scene is loaded. onStart fills in missing preferences before it reads them to unlock buttons,
 * and update then matches the select and buy buttons to the shown bus each frame. The browsing
 * methods move temp, SelectVehicle copies it to carSelected, and LevelSelction keeps the level
 * number. These are static, so the choices survive the scene change that follows.
 */
#include "menus/MenuManager.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"
#include "menus/WebLinks.h"

namespace game {
namespace {

// A preference and the value it gets when its key is absent; a stored value is left alone.
struct KeyDefault {
    const char* key;
    int value;
};
// Bus 1 comes unlocked (2); every other bus starts locked (1). The level keys
// open the first level of each set.
constexpr std::array<KeyDefault, 8> kFirstRunDefaults{{
    {"UnlockedVehicle_1", 2},
    {"UnlockedVehicle_2", 1},
    {"UnlockedVehicle_3", 1},
    {"UnlockedVehicle_4", 1},
    {"UnlockedVehicle_5", 1},
    {"UnlockedVehicle_6", 1},
    {"UnLockedLevelsCity", 1},
    {"UnLockedLevelsOffroad", 11},
}};

// Compared for equality, so a bus whose key holds another number counts as locked.
constexpr int kUnlockedBus = 2;
// Index in levelsButtons where the offroad levels begin. Their key counts from the start of the
// array, so the first-run value 11 opens button 10 alone.
constexpr int kFirstOffroadButton = 10;

// Found by its index value, not by its place in the table; channels run from 0 to 1.
struct BodyColour {
    int index;
    float r, g, b;
};
// Each channel is the float nearest to byte / 255 of the painter's palette.
constexpr std::array<BodyColour, 5> kBodyColours{{
    {1, 0.9647059f, 0.13333334f, 0.13333334f},  // 246, 34, 34
    {2, 0.27450982f, 0.7411765f, 0.08627451f},  // 70, 189, 22
    {3, 0.0f, 0.54509807f, 1.0f},               // 0, 139, 255
    {4, 0.8235294f, 0.73333335f, 0.0f},         // 210, 187, 0
    {5, 0.4f, 0.7764706f, 0.80784315f},         // 102, 198, 206
}};

}  // namespace

void MenuManager::onStart() {
    setTimeScale(1.0f);
    // LevelSelction mutes the listener before it leaves, so the sound has to be turned up again
    // here.
    setListenerVolume(1.0f);

    // Coming back from a level reopens the list of its set; the flags stay set
    // on purpose, so every later return lands there too until Home clears them.
    if (next) {
        mainMenuPanel->setActive(false);
        levelsPanel->setActive(true);
        cityPanel->setActive(false);
    } else if (nextCity) {
        levelsPanel->setActive(false);
        mainMenuPanel->setActive(false);
        cityPanel->setActive(true);
    }

    engine::Preferences& p = prefs();
    for (const KeyDefault& d : kFirstRunDefaults)
        if (!p.hasKey(d.key)) p.setInt(d.key, d.value);

    for (int a = 0; a < levelsButtons.size(); ++a) {
        // The key is a count while a starts at 0: a value of 1 opens button 0 only.
        if (a < p.getInt("UnLockedLevelsCity")) unlockLevelButton(a);
        if (a >= kFirstOffroadButton && a < p.getInt("UnLockedLevelsOffroad")) unlockLevelButton(a);
    }
}

void MenuManager::unlockLevelButton(int index) {
    engine::Button& button = *levelsButtons[index];
    button.interactable = true;
    // Relies on the button's child 1 being its lock mark; a change to the order of children would
    // hide something else.
    engine::Ref<engine::SceneObject> lockMark = button.object().child(1);
    lockMark->setActive(false);
}

void MenuManager::update() {
    // Keys count from 1 and temp from 0, so the bus at 0 reads UnlockedVehicle_1. Reading it each
    // frame lets a browse or an unlock show without further calls.
    const bool unlocked = prefs().getInt("UnlockedVehicle_" + std::to_string(temp + 1)) == kUnlockedBus;
    selectBtn->setActive(unlocked);
    buyBtn->setActive(!unlocked);
    lockImage->setActive(!unlocked);
}

void MenuManager::NextCar() {
    ++temp;
    if (temp >= bus.size()) temp = 0;
    showOnlyBus(temp);
}

void MenuManager::PrevCar() {
    --temp;
    // With six buses, stepping back from 0 gives -1 and then 5.
    if (temp < 0) temp = bus.size() - 1;
    showOnlyBus(temp);
}

void MenuManager::showOnlyBus(int index) {
    for (auto& b : bus) b->setActive(false);
    bus[index]->setActive(true);
}

void MenuManager::SelectVehicle() {
    // Relies on update to hide selectBtn while the shown bus is locked.
    carSelected = temp;
}

// Repaints the material at temp, so body must be in the same order as bus. An index outside 1 to 5
// matches no entry and leaves the colour as it is.
void MenuManager::ChangeColor(int index) {
    for (const BodyColour& c : kBodyColours)
        if (c.index == index) body[temp]->color = engine::Color{c.r, c.g, c.b, 1.0f};
}

void MenuManager::LevelSelction(int index) {
    levelNumber = index;
    // Silences the menu during the short wait before the level loads; onStart restores the volume
    // on return.
    setListenerVolume(0.0f);
    start(LevelAds());
}

engine::Sequence MenuManager::LevelAds() {
    co_await engine::wait(0.1);
    loadScene("GamePlay_kestrow");
}

void MenuManager::Freemode() {
    loadingPanel->setActive(true);
    modeselection->setActive(false);
    // Loadfree is named by a string, so renaming the method means changing it here as well.
    invoke("Loadfree", 3.0);
}

void MenuManager::Loadfree() {
    loadScene("GamePlay_kestrowfree");
}

void MenuManager::BackButtonAds() {
    start(waitForBackAds());
}

void MenuManager::Mback() {
    start(waitForBackAds());
}

// Shared by both back operations: the loading panel goes away a second after the press.
engine::Sequence MenuManager::waitForBackAds() {
    co_await engine::wait(1.0);
    loadingPanel->setActive(false);
}

void MenuManager::OpenURL(std::string URL) {
    // An empty answer means the address may be opened; otherwise it is the reason that goes into
    // the log.
    if (const std::string why = WebLinks::problem(URL, world().assets().folder()); !why.empty()) {
        // Dumping as JSON puts the address in quotes and escapes control characters, so it cannot
        // break up the log line.
        world().log().error("MenuManager.OpenURL: " + nlohmann::json(URL).dump() + " is not opened: " + why);
        return;
    }
    openUrl(URL);
}

// The ad buttons of the bus display have no effect; advertising comes only
// from the screens' ad hooks.
void MenuManager::UnlockVehilceAds() {}
void MenuManager::UnlockingAds(int) {}
void MenuManager::OnPlayer() {}
void MenuManager::OnPrewaded() {}
void MenuManager::Rikshaw() {}

void MenuManager::describe(engine::ClassBuilder<MenuManager>& c) {
    c.staticField("levelNumber", &MenuManager::levelNumber, 0);
    c.staticField("carSelected", &MenuManager::carSelected, 0);
    c.staticField("next", &MenuManager::next, false);
    c.staticField("nextCity", &MenuManager::nextCity, false);
    c.staticField("temp", &MenuManager::temp, 0);
    c.field("body", &MenuManager::body)
        .field("mainMenuPanel", &MenuManager::mainMenuPanel)
        .field("levelsPanel", &MenuManager::levelsPanel)
        .field("cityPanel", &MenuManager::cityPanel)
        .field("mainCamera", &MenuManager::mainCamera)
        .field("selectBtn", &MenuManager::selectBtn)
        .field("buyBtn", &MenuManager::buyBtn)
        .field("lockImage", &MenuManager::lockImage)
        .field("notAvialablePanel", &MenuManager::notAvialablePanel)
        .field("loadingPanel", &MenuManager::loadingPanel)
        .field("modeselection", &MenuManager::modeselection)
        .field("bus", &MenuManager::bus)
        .field("levelsButtons", &MenuManager::levelsButtons);
    c.op("NextCar", &MenuManager::NextCar)
        .op("PrevCar", &MenuManager::PrevCar)
        .op("SelectVehicle", &MenuManager::SelectVehicle)
        .op("ChangeColor", &MenuManager::ChangeColor)
        .op("LevelSelction", &MenuManager::LevelSelction)
        .op("Freemode", &MenuManager::Freemode)
        .op("Loadfree", &MenuManager::Loadfree)
        .op("BackButtonAds", &MenuManager::BackButtonAds)
        .op("Mback", &MenuManager::Mback)
        .op("OpenURL", &MenuManager::OpenURL)
        .op("UnlockVehilceAds", &MenuManager::UnlockVehilceAds)
        .op("UnlockingAds", &MenuManager::UnlockingAds)
        .op("OnPlayer", &MenuManager::OnPlayer)
        .op("OnPrewaded", &MenuManager::OnPrewaded)
        .op("Rikshaw", &MenuManager::Rikshaw);
    // Methods that return a Sequence are listed through sequence, the plain ones through op.
    c.sequence("LevelAds", &MenuManager::LevelAds).sequence("waitForBackAds", &MenuManager::waitForBackAds);
}
REGISTER_CLASS(MenuManager)

}  // namespace game
