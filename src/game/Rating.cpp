/*
 * Scores a run by points lost. For a completed run rate() lists reasons, the clock first and then
 * the faults of its mode, sums their points and maps the sum to stars. keepBest() stores those
 * stars under a key for mode and level, and bestRating() reads them back; ratingLine() prints the
 * same reasons.
 */
#include "game/Rating.h"

#include "engine/services/Preferences.h"

namespace game {
namespace {

// The share of the clock left under which a run was late, and very late.
constexpr double kLate = 0.35;
constexpr double kVeryLate = 0.15;
// The share of the level's coins under which a free drive left some behind, and most.
constexpr double kMostCoins = 0.9;
constexpr double kHalfCoins = 0.5;

std::string count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A count of zero or less adds no reason, so callers pass raw figures and differences unchecked.
void fault(Rating& r, int n, int each, std::string_view one, std::string_view many) {
    if (n > 0) r.reasons.push_back({count(n, one, many), n * each});
}

void clock(Rating& r, const RunRecord& run) {
    std::string text = "Time left " + std::to_string(run.clockSeconds) + " s";
    // Without a starting time there is no share to work out, so the time is reported at no cost
    // and the division below is never by zero.
    if (run.clockStart <= 0) {
        r.reasons.push_back({text, 0});
        return;
    }
    text += " of " + std::to_string(run.clockStart) + " s";
    // The cast keeps the fraction: 30 s of 120 s gives 0.25, under kLate but not kVeryLate, and
    // costs 1 point; 12 s gives 0.1 and costs 2.
    const double left = static_cast<double>(run.clockSeconds) / run.clockStart;
    r.reasons.push_back({text, left < kVeryLate ? 2 : left < kLate ? 1 : 0});
}

}  // namespace

Rating rate(const RunRecord& run) {
    Rating r;
    // Leaves stars at 0 and the reasons empty, which ratingLine() and keepBest() take as no
    // rating.
    if (run.outcome != RunOutcome::Completed || run.mode == RunMode::None) return r;
    clock(r, run);
    if (run.mode == RunMode::Bus) {
        fault(r, run.trafficHits, 2, "collision with traffic", "collisions with traffic");
        fault(r, run.buildingHits, 2, "collision with a building", "collisions with buildings");
        fault(r, run.kerbHits, 1, "kerb or barrier hit", "kerbs or barriers hit");
        fault(r, run.hardBrakes, 1, "hard brake with passengers aboard",
              "hard brakes with passengers aboard");
        fault(r, run.sharpTurns, 1, "sharp turn with passengers aboard",
              "sharp turns with passengers aboard");
        fault(r, run.redLightsRun, 2, "red light run", "red lights run");
        if (run.firstStop == FirstStop::OutsideZone)
            r.reasons.push_back({"Doors opened outside the zone at the first stop", 2});
    } else {
        std::string text = "Coins " + std::to_string(run.coins);
        int points = 0;
        if (run.coinsOnLevel > 0) {
            text += " of " + std::to_string(run.coinsOnLevel);
            // 17 coins of 20 is 0.85, which costs 1 point; 9 of 20 costs 2. A level with no coins
            // costs nothing.
            const double share = static_cast<double>(run.coins) / run.coinsOnLevel;
            points = share < kHalfCoins ? 2 : share < kMostCoins ? 1 : 0;
        }
        r.reasons.push_back({text, points});
        fault(r, run.gatesOnLevel - run.stopsServed, 2, "gate missed", "gates missed");
    }
    for (const RatingReason& reason : r.reasons) r.points += reason.points;
    // One collision with traffic and a late clock make 3 points, so two stars.
    r.stars = r.points <= kThreeStarPoints ? 3 : r.points <= kTwoStarPoints ? 2 : 1;
    return r;
}

std::string ratingKey(RunMode mode, int level) {
    return std::string(mode == RunMode::FreeDrive ? "rating.free." : "rating.bus.") + std::to_string(level);
}

int bestRating(const engine::Preferences& prefs, RunMode mode, int level) {
    const int kept = prefs.getInt(ratingKey(mode, level));
    // A hand-edited or damaged value shows as nothing rather than as four stars.
    return kept >= 1 && kept <= 3 ? kept : 0;
}

bool keepBest(engine::Preferences& prefs, const RunRecord& run, const Rating& rating) {
    if (rating.stars < 1 || run.level < 1 || run.mode == RunMode::None) return false;
    // Only a strictly better result is written. An out-of-range stored value reads as 0 here, so
    // any completed run replaces it.
    if (rating.stars <= bestRating(prefs, run.mode, run.level)) return false;
    prefs.setInt(ratingKey(run.mode, run.level), rating.stars);
    return true;
}

std::string ratingLine(const Rating& rating) {
    if (rating.stars == 0) return "rating: none (not completed)";
    std::string line = "rating " + count(rating.stars, "star", "stars") + " (" +
                       count(rating.points, "point", "points") + " lost)";
    // A colon leads into the first reason and commas part the rest; reasons that cost nothing
    // print without a figure.
    const char* sep = ": ";
    for (const RatingReason& reason : rating.reasons) {
        line += sep + reason.text + (reason.points ? " (-" + std::to_string(reason.points) + ")" : "");
        sep = ", ";
    }
    return line;
}

}  // namespace game
