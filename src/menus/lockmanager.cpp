#include "menus/lockmanager.h"

#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"
#include "menus/WebLinks.h"

namespace game {

void lockmanager::onStart() {
    // Hiding a lock may run its own hooks, so the stored progress is read again before every step.
    for (int k = 0; k <= prefs().getInt("unlockstatus") && k < locks.size(); ++k) locks[k]->setActive(false);
}

void lockmanager::carracing() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameB)) openUrl(*page);
}

void lockmanager::carparking() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPromotedGameA)) openUrl(*page);
}

void lockmanager::describe(engine::ClassBuilder<lockmanager>& c) {
    c.field("locks", &lockmanager::locks);
    c.op("carracing", &lockmanager::carracing).op("carparking", &lockmanager::carparking);
}
REGISTER_CLASS(lockmanager)

}  // namespace game
