/*
 * Takes the player from the main panel through a two-second loading panel to the level panel, then
 * stores the chosen level and loads the vehicle scene. The delay runs as a sequence started by
 * play, so play does not block while it lasts. The remaining operations open web pages or dismiss
 * one image object.
 */
#include "menus/nexttolevelselection.h"

#include "engine/scene/Describe.h"
#include "menus/WebLinks.h"

namespace game {

namespace {
constexpr int kVehicleChoice = 1;
}

void nexttolevelselection::play() {
    mainmeue->setActive(false);
    loadingPanel->setActive(true);
    start(Home_Next_Ads());
}

engine::Sequence nexttolevelselection::Home_Next_Ads() {
    // Normal time is restored before the wait, so a time scale left behind by an earlier screen
    // does not carry on into the menu.
    setTimeScale(1.0f);
    co_await engine::wait(2.0);
    loadingPanel->setActive(false);
    levelselection->setActive(true);
}

void nexttolevelselection::LevelSelection(int i) {
    levelnum = i;
    loadScene(kVehicleChoice);
}

void nexttolevelselection::rateus() {
    if (const auto page = WebLinks::address(world(), WebLinks::kRateUs)) openUrl(*page);
    // Runs whether or not a page was opened, so the image goes away even when the address is
    // unusable.
    img->setActive(false);
}

void nexttolevelselection::Not() {
    img->setActive(false);
}

void nexttolevelselection::carparking() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameA)) openUrl(*page);
}

void nexttolevelselection::carracing() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameB)) openUrl(*page);
}

void nexttolevelselection::describe(engine::ClassBuilder<nexttolevelselection>& c) {
    c.staticField("levelnum", &nexttolevelselection::levelnum, 0);
    c.field("mainmeue", &nexttolevelselection::mainmeue)
        .field("levelselection", &nexttolevelselection::levelselection)
        .field("loadingPanel", &nexttolevelselection::loadingPanel)
        .field("img", &nexttolevelselection::img);
    c.op("play", &nexttolevelselection::play)
        .op("LevelSelection", &nexttolevelselection::LevelSelection)
        .op("rateus", &nexttolevelselection::rateus)
        .op("Not", &nexttolevelselection::Not)
        .op("carparking", &nexttolevelselection::carparking)
        .op("carracing", &nexttolevelselection::carracing);
    c.sequence("Home_Next_Ads", &nexttolevelselection::Home_Next_Ads);
}
REGISTER_CLASS(nexttolevelselection)

}  // namespace game
