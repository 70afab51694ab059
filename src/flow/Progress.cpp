#include "flow/Progress.h"

#include <string_view>

#include "engine/services/Preferences.h"

namespace game {
namespace {

// An absent key counts as the value the bus menu would write for it on a first
// run, so that finishing a level reached without the menu cannot store a lower
// value that the menu would then keep.
int unlockedOr(const engine::Preferences& prefs, std::string_view key, int firstRun) {
    return prefs.hasKey(key) ? prefs.getInt(key) : firstRun;
}

}  // namespace

void raiseUnlockedLevels(engine::Preferences& prefs, int completedLevel) {
    const int city = unlockedOr(prefs, "UnLockedLevelsCity", 1);
    if (city <= completedLevel && completedLevel <= 10) prefs.setInt("UnLockedLevelsCity", city + 1);
    const int offroad = unlockedOr(prefs, "UnLockedLevelsOffroad", 11);
    if (completedLevel >= offroad) prefs.setInt("UnLockedLevelsOffroad", offroad + 1);
}

}  // namespace game
