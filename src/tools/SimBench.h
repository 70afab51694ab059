#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace tools {

struct HeadlessOptions;

// busgame --headless --bench-sim: measures a launch to the first menu frame,
// every scene of the build list loading, and one bus level driven by the
// autopilot at fixed 1/60 s frames, then prints the figures and the peak
// resident memory. The run keeps its preferences and log in memory, so that it
// neither reads nor changes the player's saves.
// Exit status: 0 measured, 1 the level was not completed, 2 a data error.
int runSimBench(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tools
