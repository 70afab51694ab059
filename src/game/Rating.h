#pragma once

// The stars a finished run earns, one to three, and why: every rule of the
// rating is here, read from the run's figures alone.
#include <string>
#include <string_view>
#include <vector>

#include "game/RunRecord.h"

namespace engine {
class Preferences;
}

namespace game {

struct RatingReason {
    std::string text;  // "2 collisions with traffic"
    int points = 0;    // what it cost; 0 for a line that only reports
};

struct Rating {
    int stars = 0;  // 1 to 3 for a completed run; 0 for any other
    int points = 0;
    std::vector<RatingReason> reasons;  // the clock first, then each fault in the order above
};

// Stars from the points a run lost: up to kThreeStarPoints keeps three, up to
// kTwoStarPoints two, anything more one.
inline constexpr int kThreeStarPoints = 1;
inline constexpr int kTwoStarPoints = 4;

Rating rate(const RunRecord& run);

// "rating.bus.N" and "rating.free.N": keys of their own beside the game's saved progress.
std::string ratingKey(RunMode mode, int level);
// The best rating kept for a level, 0 when it was never completed.
int bestRating(const engine::Preferences& prefs, RunMode mode, int level);
// Keeps `rating` when it beats the level's best; true when it did.
bool keepBest(engine::Preferences& prefs, const RunRecord& run, const Rating& rating);

// The rating as one line, as the headless runner prints it: "rating 2 stars
// (3 points): 1 collision with a building (2), ...".
std::string ratingLine(const Rating& rating);

}  // namespace game
