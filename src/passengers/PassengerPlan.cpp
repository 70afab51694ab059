/*
 * Works out from the level number how many passengers there are and how they split into boarding
 * groups. For each level from 1 to 20 the three groups add up to the count, so no slot is left
 * over or used twice.
 */
#include "passengers/PassengerPlan.h"

#include <algorithm>
#include <initializer_list>

namespace game {
namespace {
bool oneOf(int level, std::initializer_list<int> levels) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}
}  // namespace

PassengerPlan passengerPlan(int level) {
    PassengerPlan p;
    if (level < 1 || level > 20) return p;

    if (oneOf(level, {1, 11}))
        p.count = 2;
    else if (oneOf(level, {2, 3, 12, 13}))
        p.count = 3;
    else if (oneOf(level, {4, 5, 14, 15, 16}))
        p.count = 4;
    else if (oneOf(level, {6, 8}))
        p.count = 5;
    else if (oneOf(level, {7, 9, 17}))
        p.count = 6;
    else if (oneOf(level, {10, 18}))
        p.count = 8;
    else
        p.count = 9;

    p.first = oneOf(level, {2, 3, 6, 10, 12, 13, 17, 18, 19, 20}) ? 3 : 2;

    if ((level >= 4 && level <= 10) || oneOf(level, {14, 15, 16, 18}))
        p.second = 2;
    else if (oneOf(level, {17, 19, 20}))
        p.second = 3;

    // Level 8 has 5 passengers as 2, 2 and 1; levels without a match keep a third group of 0.
    if (oneOf(level, {7, 9}))
        p.third = 2;
    else if (level == 8)
        p.third = 1;
    else if (oneOf(level, {10, 18, 19, 20}))
        p.third = 3;
    return p;
}

}  // namespace game
