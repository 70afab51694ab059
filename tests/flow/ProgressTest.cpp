#include <gtest/gtest.h>

#include <optional>

#include "engine/services/Preferences.h"
#include "flow/Progress.h"

namespace {

constexpr const char* kCity = "UnLockedLevelsCity";
constexpr const char* kOffroad = "UnLockedLevelsOffroad";

struct UnlockCase {
    std::optional<int> city;  // stored before; nullopt: absent
    std::optional<int> offroad;
    int completed;
    std::optional<int> cityAfter;
    std::optional<int> offroadAfter;
};

const UnlockCase kUnlockCases[] = {
    // The city set.
    {1, 11, 1, 2, 11},
    {3, 11, 3, 4, 11},
    {5, 11, 3, 5, 11},  // replaying an earlier level raises nothing
    {9, 11, 9, 10, 11},
    {10, 11, 10, 11, 11},  // after level 10 the city key reaches 11; the off-road key is untouched
    {11, 11, 10, 11, 11},
    {4, 11, 6, 5, 11},  // a level above the key (reached without the menu) still raises it by one only
    // The off-road set.
    {11, 11, 11, 11, 12},
    {11, 12, 12, 11, 13},
    {11, 20, 20, 11, 21},  // after level 20 the off-road key reaches 21
    {11, 21, 20, 11, 21},
    {11, 15, 12, 11, 15},
    {3, 11, 11, 3, 12},  // an off-road level never touches the city key below it
    {11, 12, 14, 11, 13},
    // Keys the menu has not written yet count as its first-run values, 1 and 11.
    {std::nullopt, std::nullopt, 1, 2, std::nullopt},
    {std::nullopt, std::nullopt, 3, 2, std::nullopt},
    {std::nullopt, std::nullopt, 11, std::nullopt, 12},
    {5, std::nullopt, 5, 6, std::nullopt},
};

std::string show(const std::optional<int>& v) {
    return v ? std::to_string(*v) : "absent";
}

TEST(UnlockRule, EachCompletionOpensAtMostTheNextLevelOfItsSet) {
    for (const UnlockCase& c : kUnlockCases) {
        SCOPED_TRACE("city " + show(c.city) + ", off-road " + show(c.offroad) + ", completed " +
                     std::to_string(c.completed));
        engine::MemoryPreferences prefs;
        if (c.city) prefs.setInt(kCity, *c.city);
        if (c.offroad) prefs.setInt(kOffroad, *c.offroad);
        game::raiseUnlockedLevels(prefs, c.completed);
        EXPECT_EQ(prefs.hasKey(kCity), c.cityAfter.has_value());
        EXPECT_EQ(prefs.hasKey(kOffroad), c.offroadAfter.has_value());
        EXPECT_EQ(prefs.getInt(kCity), c.cityAfter.value_or(0));
        EXPECT_EQ(prefs.getInt(kOffroad), c.offroadAfter.value_or(0));
        EXPECT_LE(prefs.values().size(), 2u) << "no other key is written";
    }
}

TEST(UnlockRule, PlayingThroughBothSetsOpensEveryLevelInTurn) {
    engine::MemoryPreferences prefs;
    prefs.setInt(kCity, 1);
    prefs.setInt(kOffroad, 11);
    for (int level = 1; level <= 20; ++level) {
        game::raiseUnlockedLevels(prefs, level);
        if (level <= 10) {
            EXPECT_EQ(prefs.getInt(kCity), level + 1);
            EXPECT_EQ(prefs.getInt(kOffroad), 11);
        } else {
            EXPECT_EQ(prefs.getInt(kCity), 11);
            EXPECT_EQ(prefs.getInt(kOffroad), level + 1);
        }
    }
}

}  // namespace
