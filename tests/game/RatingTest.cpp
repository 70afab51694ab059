// The rating's rules, case by case: what each fault costs and where the stars
// change, and how the best rating of a level is kept beside the saved progress.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/services/Preferences.h"
#include "game/Rating.h"

namespace {

using game::FirstStop;
using game::RunMode;
using game::RunOutcome;
using game::RunRecord;

// The baseline the bus cases change: 120 of 200 s is 60 % of the clock, and no fault is set, so
// the rating is 3 stars for 0 points. Each case alters only the fields it is about, so the
// expected points come from those alone. A fault added here would shift the whole table.
RunRecord busRun() {
    RunRecord r;
    r.mode = RunMode::Bus;
    r.level = 4;
    r.outcome = RunOutcome::Completed;
    r.clockStart = 200;
    r.clockSeconds = 120;
    r.stopsServed = 4;
    r.firstStop = FirstStop::InZone;
    return r;
}

// The free-drive baseline, also rated 3 stars: 60 of 100 s left, all 200 coins taken, and as many
// stops served as there are gates.
RunRecord freeRun() {
    RunRecord r;
    r.mode = RunMode::FreeDrive;
    r.level = 2;
    r.outcome = RunOutcome::Completed;
    r.clockStart = 100;
    r.clockSeconds = 60;
    r.coins = 200;
    r.coinsOnLevel = 200;
    r.gatesOnLevel = 3;
    r.stopsServed = 3;
    return r;
}

// The record comes from a function, so busRun and freeRun can stand in the table beside lambdas
// that alter a copy of them.
struct Case {
    const char* what;
    std::function<RunRecord()> run;
    int stars;
    int points;
    const char* reason;  // a line the reasons must hold; "" for none beyond the clock's
};

TEST(Rating, EachFaultCostsItsPointsAndThePointsGiveTheStars) {
    // Read together, the cases fix the scale: a traffic hit, building hit, red light or misplaced
    // first door opening costs 2 each; a kerb, hard brake or sharp turn 1 each. Up to 1 point
    // keeps three stars, 2 to 4 give two, 6 and more give one. No case lands on 5.
    const Case cases[] = {
        {"a clean bus run", busRun, 3, 0, ""},
        {"a third of the clock left is still in time",
         [] {
             auto r = busRun();
             // 70 of 200 s is exactly 35 %, which costs nothing: the limit itself still counts as
             // in time.
             r.clockSeconds = 70;
             return r;
         },
         3, 0, ""},
        {"late: under 35 % of the clock left",
         [] {
             auto r = busRun();
             // 69 of 200 s is 34.5 %, just under the limit, for one point; one point alone takes
             // no star.
             r.clockSeconds = 69;
             return r;
         },
         3, 1, "Time left 69 s of 200 s"},
        {"very late: under 15 % left",
         [] {
             auto r = busRun();
             // 14.5 % left costs 2 in all: the very late cost takes the place of the late one and
             // is not added to it.
             r.clockSeconds = 29;
             return r;
         },
         2, 2, "Time left 29 s of 200 s"},
        {"one collision with traffic",
         [] {
             auto r = busRun();
             r.trafficHits = 1;
             return r;
         },
         2, 2, "1 collision with traffic"},
        {"two collisions with buildings",
         [] {
             auto r = busRun();
             r.buildingHits = 2;
             return r;
         },
         2, 4, "2 collisions with buildings"},
        {"one kerb is forgiven",
         [] {
             auto r = busRun();
             r.kerbHits = 1;
             return r;
         },
         3, 1, "1 kerb or barrier hit"},
        {"hard brakes and sharp turns with passengers aboard",
         [] {
             auto r = busRun();
             // Two brakes and one turn make 3 points. Only the turn's line is looked for, since a
             // case can name a single reason.
             r.hardBrakes = 2;
             r.sharpTurns = 1;
             return r;
         },
         2, 3, "1 sharp turn with passengers aboard"},
        {"red lights run",
         [] {
             auto r = busRun();
             r.redLightsRun = 3;
             return r;
         },
         1, 6, "3 red lights run"},
        {"the doors opened outside the zone at the first stop",
         [] {
             auto r = busRun();
             r.firstStop = FirstStop::OutsideZone;
             return r;
         },
         2, 2, "Doors opened outside the zone at the first stop"},
        {"everything at once still earns one star",
         [] {
             auto r = busRun();
             // The sum is 2 for the clock, 6 for traffic, 6 for buildings, 5 for kerbs and 4 for
             // brakes: 23. The stars stop at one however high the points go.
             r.clockSeconds = 1;
             r.trafficHits = 3;
             r.buildingHits = 3;
             r.kerbHits = 5;
             r.hardBrakes = 4;
             return r;
         },
         1, 23, "5 kerbs or barriers hit"},
        {"a level clock that is not known is not judged",
         [] {
             auto r = busRun();
             // With a start of 0 there is no share of the clock to work out, so 0 s left must not
             // be taken for very late; the reason also drops its "of" part.
             r.clockStart = 0;
             r.clockSeconds = 0;
             return r;
         },
         3, 0, "Time left 0 s"},
        {"a clean free drive", freeRun, 3, 0, "Coins 200 of 200"},
        {"free drive: most coins left behind",
         [] {
             auto r = freeRun();
             r.coins = 90;
             return r;
         },
         2, 2, "Coins 90 of 200"},
        {"free drive: some coins left behind and late",
         [] {
             auto r = freeRun();
             // 85 % of the coins, and 20 of 100 s, which is late but not very late: together the
             // two shortfalls cost 2 points.
             r.coins = 170;
             r.clockSeconds = 20;
             return r;
         },
         2, 2, "Coins 170 of 200"},
        {"free drive: a gate missed",
         [] {
             auto r = freeRun();
             // The missed gates are the difference between gates on the level and stops served: 3
             // - 2 = 1.
             r.stopsServed = 2;
             return r;
         },
         2, 2, "1 gate missed"},
        {"free drive does not judge the bus's faults",
         [] {
             auto r = freeRun();
             r.trafficHits = 5;
             r.hardBrakes = 5;
             return r;
         },
         3, 0, ""},
    };
    for (const Case& c : cases) {
        const game::Rating r = game::rate(c.run());
        EXPECT_EQ(r.stars, c.stars) << c.what << ": " << game::ratingLine(r);
        EXPECT_EQ(r.points, c.points) << c.what << ": " << game::ratingLine(r);
        // This one must be an ASSERT, because the next check reads reasons[0], which an empty list
        // doesn't have.
        ASSERT_FALSE(r.reasons.empty()) << c.what;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the text begins with "Time left".
        EXPECT_EQ(r.reasons[0].text.rfind("Time left", 0), 0u) << c.what << ": the clock comes first";
        if (*c.reason) {
            bool found = false;
            // The whole text has to match. It holds no cost: the "(-2)" seen in the printed line
            // is added by ratingLine.
            for (const game::RatingReason& reason : r.reasons) found = found || reason.text == c.reason;
            EXPECT_TRUE(found) << c.what << ": no \"" << c.reason << "\" in " << game::ratingLine(r);
        } else {
            // Two are allowed because a free drive lists its coins beside the clock even when
            // neither costs anything.
            EXPECT_LE(r.reasons.size(), 2u) << c.what << ": " << game::ratingLine(r);
        }
    }
}

TEST(Rating, OnlyACompletedRunIsRated) {
    for (const RunOutcome outcome : {RunOutcome::Playing, RunOutcome::TimeUp, RunOutcome::Failed}) {
        RunRecord r = busRun();
        r.outcome = outcome;
        EXPECT_EQ(game::rate(r).stars, 0);
        EXPECT_EQ(game::ratingLine(game::rate(r)), "rating: none (not completed)");
    }
    // The outcome here is still Completed, so it is the mode alone that denies the stars.
    RunRecord none = busRun();
    none.mode = RunMode::None;
    EXPECT_EQ(game::rate(none).stars, 0);
}

TEST(Rating, TheLineNamesTheStarsAndEveryReasonWithItsCost) {
    RunRecord r = busRun();
    r.trafficHits = 1;
    r.kerbHits = 2;
    // 2 for the car and 2 x 1 for the kerbs make the 4 points. The clock cost nothing, so it is
    // listed without a bracket.
    EXPECT_EQ(game::ratingLine(game::rate(r)),
              "rating 2 stars (4 points lost): Time left 120 s of 200 s, 1 collision with traffic (-2), "
              "2 kerbs or barriers hit (-2)");
}

TEST(Rating, TheBestOfALevelIsKeptUnderItsOwnKeyAndNothingElseIsTouched) {
    engine::MemoryPreferences prefs;
    prefs.setInt("UnLockedLevelsCity", 5);
    prefs.setInt("TotalCoins", 340);
    // A best of two stars is already kept, so the runs below can be tried from both sides of it.
    prefs.setInt("rating.bus.3", 2);

    RunRecord bus = busRun();
    bus.level = 3;
    // 3 x 2 = 6 points.
    bus.trafficHits = 3;  // one star
    EXPECT_FALSE(game::keepBest(prefs, bus, game::rate(bus))) << "a worse run keeps the best";
    EXPECT_EQ(game::bestRating(prefs, RunMode::Bus, 3), 2);
    bus.trafficHits = 0;
    EXPECT_TRUE(game::keepBest(prefs, bus, game::rate(bus)));
    EXPECT_EQ(prefs.getInt("rating.bus.3"), 3);

    RunRecord free = freeRun();
    // The same level number as the bus run, so a key shared between the modes would show up as a
    // changed bus rating.
    free.level = 3;
    // Even with no coins at all the run keeps two stars, as the stored 2 below shows.
    free.coins = 0;
    EXPECT_TRUE(game::keepBest(prefs, free, game::rate(free)));
    EXPECT_EQ(prefs.getInt("rating.free.3"), 2) << "free drive has keys apart from the bus levels'";
    EXPECT_EQ(prefs.getInt("rating.bus.3"), 3);

    RunRecord failed = busRun();
    failed.level = 7;
    failed.outcome = RunOutcome::TimeUp;
    EXPECT_FALSE(game::keepBest(prefs, failed, game::rate(failed)));
    // Nothing may be written for an unrated run, not even a 0, so the key must not exist.
    EXPECT_FALSE(prefs.hasKey("rating.bus.7"));

    EXPECT_EQ(prefs.getInt("UnLockedLevelsCity"), 5);
    EXPECT_EQ(prefs.getInt("TotalCoins"), 340);
}

TEST(Rating, AKeptValueOutOfRangeShowsNoStars) {
    engine::MemoryPreferences prefs;
    // Values on both sides of the valid range of 1 to 3.
    for (const int kept : {-1, 0, 4, 1000}) {
        prefs.setInt("rating.bus.1", kept);
        EXPECT_EQ(game::bestRating(prefs, RunMode::Bus, 1), 0) << kept;
    }
    prefs.setInt("rating.bus.1", 3);
    EXPECT_EQ(game::bestRating(prefs, RunMode::Bus, 1), 3);
    RunRecord r = busRun();
    r.level = 1;
    // 9 is more than any real rating, so comparing against the raw number would block every later
    // run; the kept value has to count as 0 first.
    prefs.setInt("rating.bus.1", 9);
    EXPECT_TRUE(game::keepBest(prefs, r, game::rate(r))) << "a damaged value is replaced by a real one";
    EXPECT_EQ(prefs.getInt("rating.bus.1"), 3);
}

TEST(Rating, WhatTheVehicleRanIntoIsJudgedByItsName) {
    // "Body" says nothing about traffic, so that row shows the flag deciding where the name can't.
    // The other rows leave the flag false and rest on the name, with or without its number in
    // brackets.
    const struct {
        const char* name;
        bool traffic;
        game::HitKind kind;
    } cases[] = {
        {"TrafficCar_2 (4)", false, game::HitKind::Traffic},
        {"Body", true, game::HitKind::Traffic},
        {"Parked Car (2)", false, game::HitKind::Traffic},
        {"Building (12)", false, game::HitKind::Building},
        {"Shelter", false, game::HitKind::Building},
        {"Tree (40)", false, game::HitKind::Building},
        {"Stall", false, game::HitKind::Building},
        {"Barrier North (3)", false, game::HitKind::Kerb},
        {"Fence East", false, game::HitKind::Kerb},
        {"Cone (1)", false, game::HitKind::Kerb},
        {"Kerb", false, game::HitKind::Kerb},
        {"Ground", false, game::HitKind::Ground},
        {"Terrain", false, game::HitKind::Ground},
    };
    for (const auto& c : cases) EXPECT_EQ(game::hitKindOf(c.name, c.traffic), c.kind) << c.name;
}

}  // namespace
