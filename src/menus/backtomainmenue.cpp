/*
 * Returns to scene 0 and opens two promoted web pages, whose addresses come from WebLinks; without
 * a usable address nothing is opened.
 */
#include "menus/backtomainmenue.h"

#include "engine/scene/Describe.h"
#include "menus/WebLinks.h"

namespace game {

namespace {
constexpr int kMainMenu = 0;
}

void backtomainmenue::play() {
    carselection->setActive(true);
    // The volume goes to 0 before the load call and to full after it, so a mute chosen earlier
    // does not survive this operation.
    setListenerVolume(0.0f);
    loadScene(kMainMenu);
    setListenerVolume(1.0f);
}

void backtomainmenue::carparking() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameA)) openUrl(*page);
}

void backtomainmenue::carracing() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameB)) openUrl(*page);
}

void backtomainmenue::describe(engine::ClassBuilder<backtomainmenue>& c) {
    c.field("carselection", &backtomainmenue::carselection);
    c.op("play", &backtomainmenue::play)
        .op("carparking", &backtomainmenue::carparking)
        .op("carracing", &backtomainmenue::carracing);
}
REGISTER_CLASS(backtomainmenue)

}  // namespace game
