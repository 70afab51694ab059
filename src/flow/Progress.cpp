#include "flow/Progress.h"

#include "engine/services/Preferences.h"

namespace game {

void raiseUnlockedLevels(engine::Preferences& prefs, int completedLevel) {
    const int city = prefs.getInt("UnLockedLevelsCity");
    if (city <= completedLevel && completedLevel <= 10) prefs.setInt("UnLockedLevelsCity", city + 1);
    const int offroad = prefs.getInt("UnLockedLevelsOffroad");
    if (completedLevel >= offroad) prefs.setInt("UnLockedLevelsOffroad", offroad + 1);
}

}  // namespace game
