#pragma once

// The route tests' own hands: a level started for its route, the names of
// the stops in route order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentWorld.h"
#include "game/LevelStart.h"
#include "game/Route.h"

namespace game_testing {

inline std::vector<std::string> names(const game::Route& r) {
    std::vector<std::string> out;
    for (const game::Stop& s : r.stops) out.push_back(s.object->name());
    return out;
}

inline bool start(content_testing::ContentWorld& w, bool bus, int level) {
    std::string error;
    const bool started = bus ? game::startBusLevel(w.world(), level, 0, error)
                             : game::startFreeDriveLevel(w.world(), level, 0, error);
    EXPECT_TRUE(started) << error;
    return started;
}

}  // namespace game_testing
