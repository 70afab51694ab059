/*
 * Records progress as its object awakes, from the level number that LevelSelection shares, and
 * shows img after certain levels.
 */
#include "menus/Cenable.h"

#include <algorithm>

#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"
#include "menus/LevelSelection.h"

namespace game {

void Cenable::awake() {
    // A reference, so the steps below advance the shared number itself. The last test sees the new
    // value: 2 becomes 3 and shows img.
    int& n = LevelSelection::levelnumber;
    if (n == 1) {
        prefs().setInt("L2", 1);
        ++n;
    } else if (n == 2) {
        prefs().setInt("L3", 1);
        ++n;
    } else if (n >= 3 && n <= 11) {
        // Replaying an early level must not close the levels opened after it.
        prefs().setInt("unlockstatus", std::max(prefs().getInt("unlockstatus"), n));
    }
    if (n == 3 || n == 6 || n == 9 || n == 11) img->setActive(true);
}

void Cenable::describe(engine::ClassBuilder<Cenable>& c) {
    c.field("img", &Cenable::img);
}
REGISTER_CLASS(Cenable)

}  // namespace game
