/*
 * Loads the vehicle scene and opens web pages for rating, the developer and two promoted games.
 * Each page operation asks WebLinks for its key and calls openUrl only when an address comes back;
 * otherwise WebLinks has already logged the reason.
 */
#include "menus/gotocarslection.h"

#include "engine/scene/Describe.h"
#include "menus/WebLinks.h"

namespace game {

namespace {
// Other menu scripts define the same index for themselves, so a change in scene order has to reach
// them all.
constexpr int kVehicleChoice = 1;
}

void gotocarslection::play() {
    loadScene(kVehicleChoice);
}

void gotocarslection::rateus() {
    if (const auto page = WebLinks::address(world(), WebLinks::kRateUs)) openUrl(*page);
}

void gotocarslection::More() {
    if (const auto page = WebLinks::address(world(), WebLinks::kDeveloperPage)) openUrl(*page);
}

void gotocarslection::racinggame() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameB)) openUrl(*page);
}

void gotocarslection::careparking() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameA)) openUrl(*page);
}

void gotocarslection::describe(engine::ClassBuilder<gotocarslection>& c) {
    c.op("play", &gotocarslection::play)
        .op("rateus", &gotocarslection::rateus)
        .op("More", &gotocarslection::More)
        .op("racinggame", &gotocarslection::racinggame)
        .op("careparking", &gotocarslection::careparking);
}
REGISTER_CLASS(gotocarslection)

}  // namespace game
