#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
struct FrameProfile;
}
namespace game {
class App;
}

namespace tools {

struct HeadlessOptions;

// busgame --headless --bench-sim: measures a launch to the first menu frame,
// every scene of the build list loading, and one bus level driven by the
// autopilot at fixed 1/60 s frames, then prints the figures and the peak
// resident memory. The run keeps its preferences and log in memory, so that it
// neither reads nor changes the player's saves.
// Exit status: 0 measured, 1 the level was not completed, 2 a data error.
int runSimBench(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

// busgame --headless --bench-traffic: bus level 19 with 12 to 192 traffic cars,
// spread over every level's loops and packed on the level's own, timed frame by
// frame with the autopilot driving, one row each. Exit status 0, or 2 on a data error.
int runTrafficBench(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

// The game as a bench runs it: the options' assets, the log and the saves in
// memory, no ads; what could not be opened is in `error`.
std::unique_ptr<game::App> bootForBench(const HeadlessOptions& options, std::string& error);

// The figures both benches print.
std::string fixed(double value, int decimals);
// Where the frames went, phase by phase, and the frame against Bullet's own step.
void printPhaseSplit(const engine::FrameProfile& profile, double frameTotalUs, std::size_t frames,
                     std::ostream& out);

}  // namespace tools
