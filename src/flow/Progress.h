#pragma once

namespace engine {
class Preferences;
}

namespace game {

// The unlocked-level keys after bus level `completedLevel` is completed: each
// completion opens at most the next level of its own set; replays raise nothing.
void raiseUnlockedLevels(engine::Preferences& prefs, int completedLevel);

}  // namespace game
