/*
 * Leads the player through three panels: Play replaces the main menu with the mode panel,
 * ModeActive replaces that with the level panel, and LevelSelection stores the number and loads
 * the vehicle scene. The sound operations set the listener volume to 0 or 1, and the page
 * operations open an address only when WebLinks supplies one.
 */
#include "menus/mainmenumanager.h"

#include "engine/scene/Describe.h"
#include "menus/WebLinks.h"

namespace game {

namespace {
constexpr int kVehicleChoice = 1;
}

void mainmenumanager::Play() {
    MainMenu->setActive(false);
    Mode->setActive(true);
}

void mainmenumanager::ModeActive() {
    Mode->setActive(false);
    LevelSelectionPanal->setActive(true);
}

void mainmenumanager::LevelSelection(int i) {
    // Written before the load, so the number is in place when the next scene starts; it is stored
    // without a range check.
    levelnum = i;
    loadScene(kVehicleChoice);
}

void mainmenumanager::SoundOff() {
    // This changes the volume, while the SoundOff behaviour uses the listener's pause; undoing one
    // does not undo the other.
    setListenerVolume(0.0f);
}

void mainmenumanager::SoundOn() {
    setListenerVolume(1.0f);
}

void mainmenumanager::carracing() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameB)) openUrl(*page);
}

void mainmenumanager::carparking() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameA)) openUrl(*page);
}

void mainmenumanager::describe(engine::ClassBuilder<mainmenumanager>& c) {
    c.staticField("levelnum", &mainmenumanager::levelnum, 0);
    c.field("MainMenu", &mainmenumanager::MainMenu)
        .field("Mode", &mainmenumanager::Mode)
        .field("LevelSelectionPanal", &mainmenumanager::LevelSelectionPanal);
    c.op("Play", &mainmenumanager::Play)
        .op("ModeActive", &mainmenumanager::ModeActive)
        .op("LevelSelection", &mainmenumanager::LevelSelection)
        .op("SoundOff", &mainmenumanager::SoundOff)
        .op("SoundOn", &mainmenumanager::SoundOn)
        .op("carracing", &mainmenumanager::carracing)
        .op("carparking", &mainmenumanager::carparking);
}
REGISTER_CLASS(mainmenumanager)

}  // namespace game
