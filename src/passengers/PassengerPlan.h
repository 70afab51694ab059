#pragma once

namespace game {

// How many passengers a bus level has and how they board: the first group is
// slots 0 up to `first` - 1, the second `second` slots from there, the third
// the last `third` slots. A level outside 1 to 20 has no passengers at all.
struct PassengerPlan {
    int count = 0;
    int first = 0;
    int second = 0;
    int third = 0;
};

PassengerPlan passengerPlan(int level);

}  // namespace game
