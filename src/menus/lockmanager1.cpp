#include "menus/lockmanager1.h"

#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"

namespace game {

void lockmanager1::onStart() {
    // Hiding a lock may run its own hooks, so the stored progress is read again before every step.
    for (int k = 0; k <= prefs().getInt("unlockstatus") && k < locks.size(); ++k) locks[k]->setActive(false);
}

void lockmanager1::describe(engine::ClassBuilder<lockmanager1>& c) {
    c.field("locks", &lockmanager1::locks);
}
REGISTER_CLASS(lockmanager1)

}  // namespace game
