// The passenger route's preparation and station sequences at frame rates
// other than the 60 fps the other tests step at: each step in the first frame
// whose scaled time reaches its due time, counted from the start or the zone
// entry through the due times of the steps before it.
#include <gtest/gtest.h>

#include "BusRig.h"
#include "support/Frames.h"

using bus_rig::Options;
using bus_rig::Rig;
using bus_rig::Timeline;
using testing_support::Frames;
using testing_support::FrameTimes;

namespace {

// An event due `seconds` after the reference frame, `extraFrames` frames later.
struct Due {
    double seconds;
    std::string what;
    int extraFrames = 0;
};

// Runs `seconds` from the reference frame of `t`, then returns the events it
// is expected to have seen, as frame offsets from that frame.
std::vector<Timeline::Event> runAndExpect(Rig& r, Timeline& t, Frames& frames, FrameTimes& times,
                                          double seconds, const std::vector<Due>& due) {
    const long long zero = r.tw.world().frameCount();
    const std::int64_t from = r.tw.world().timeNs();
    times.note(r.tw.world());
    while (r.tw.world().timeNs() - from < engine::World::toNs(seconds)) {
        r.tw.step(1, frames.next());
        times.note(r.tw.world());
        t.sample();
    }
    std::vector<Timeline::Event> out;
    for (const Due& d : due) {
        const long long f =
            d.seconds == 0.0 ? zero : times.firstReaching(from + engine::World::toNs(d.seconds), zero);
        out.emplace_back(f + d.extraFrames - zero, d.what);
    }
    return bus_rig::sorted(out);
}

TEST(StationTimeline, PreparationAndEveryStationHoldAtEveryFrameRate) {
    for (Frames frames : testing_support::everyFrameRate()) {
        SCOPED_TRACE(frames.name());
        // Level 7: groups of slots 0-1, 2-3 and 4-5.
        Rig r(Options{.level = 7, .vehicles = 1});
        FrameTimes times;
        r.tw.start();
        r.tw.step(1, frames.next());
        {
            Timeline t(r);
            // Authored active, hidden once found, the first group shown again.
            const auto expected =
                runAndExpect(r, t, frames, times, 3.0, {{1.25, "shown="}, {2.0, "shown=0,1"}});
            EXPECT_EQ(t.events({"shown"}), expected);
        }
        {
            Timeline t(r);
            r.enter("Pickup");
            t.sample();
            const auto expected = runAndExpect(r, t, frames, times, 30.0,
                                               {{0, "held=yes"},
                                                {0, "camera=station"},
                                                {0, "seats=shown"},
                                                {0.5, "door sound"},
                                                {0.5, "music off"},
                                                {0.5, "doors=open"},
                                                {1.0, "walking=0,1"},
                                                {16.0, "door sound"},
                                                {17.0, "doors=closed"},
                                                {17.0, "held=no"},
                                                {20.0, "voice station_6"},
                                                {20.0, "camera=driving"},
                                                {22.0, "music on"},
                                                {22.0, "shown=0,1,2,3"},
                                                {24.0, "seats=hidden"}});
            EXPECT_EQ(t.events(), expected);
        }
        {
            Timeline t(r);
            r.enter("Pick_2");
            t.sample();
            const auto expected = runAndExpect(r, t, frames, times, 30.0,
                                               {{0, "held=yes"},
                                                {0, "camera=station"},
                                                {0, "seats=shown"},
                                                {0.2, "doors=open"},
                                                {0.7, "walking=0,1,2,3"},
                                                {0.7, "door sound"},
                                                {0.7, "music off"},
                                                {15.7, "door sound"},
                                                {15.7, "doors=closed", 1},
                                                {15.7, "held=no", 1},
                                                {18.7, "voice station_7"},
                                                {20.0, "camera=driving"},
                                                {20.7, "music on"},
                                                {20.7, "shown=0,1,2,3,4,5"},
                                                {22.7, "seats=hidden"}});
            EXPECT_EQ(t.events(), expected);
        }
        {
            // The completion that the last step starts keeps the station's timeline.
            Timeline t(r);
            r.enter("FinalDrop");
            t.sample();
            const auto expected = runAndExpect(r, t, frames, times, 12.0,
                                               {{0, "held=yes"},
                                                {0, "camera=station"},
                                                {0.1, "doors=open"},
                                                {1.1, "door sound"},
                                                {1.1, "alighting=0,1"},
                                                {5.1, "doors=closed"},
                                                {5.1, "camera=driving"},
                                                {5.1, "music off"},
                                                {5.1, "voice thanks"},
                                                {5.1, "clock=2 stopped"},
                                                {8.1, "gameplay panel=off"},
                                                {8.6, "volume=0"},
                                                {10.6, "complete panel=on"}});
            EXPECT_EQ(t.events({"held", "camera", "doors", "door sound", "alighting", "music off",
                                "voice thanks", "clock", "gameplay panel", "volume", "complete panel"}),
                      expected);
        }
    }
}

}  // namespace
