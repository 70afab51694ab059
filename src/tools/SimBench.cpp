/*
 * Times the game without a display and prints the figures: the launch up to the first frame,
 * repeated loads of each scene in the build list, then one bus level driven by the autopilot. All
 * three stages use the same booted app, so the peak memory printed at the end covers them
 * together. A failed boot, scene load or level start prints the world's log and ends with status
 * 2. Booting, number formatting and the phase split have external linkage because the traffic
 * bench calls them too.
 */
#include "tools/SimBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/DevLog.h"
#include "engine/services/OfflineAdService.h"
#include "game/App.h"
#include "game/LevelStart.h"
#include "menus/LevelSelection.h"
#include "menus/MenuManager.h"
#include "platform/System.h"
#include "tools/Autopilot.h"
#include "tools/HeadlessServices.h"
#include "tools/Percentile.h"

namespace tools {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLoadRounds = 5;
// A limit in seconds of play, not of wall time: 900 s at 1/60 s a frame is 54000 frames, used when
// the options give no frame count.
constexpr double kLevelSeconds = 900.0;

// Reads the clock when called, so whatever stands between the timed code and this call is counted
// as well.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double usBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

}  // namespace

// Only the log and ad services are set; the other BootConfig members keep their defaults. The
// caller owns the app and has to look at error before playing on it.
std::unique_ptr<game::App> bootForBench(const HeadlessOptions& options, std::string& error) {
    game::BootConfig boot;
    boot.assetDir = options.assetDir;
    boot.services.log = std::make_unique<engine::DevLog>(false);
    boot.services.ads = std::make_unique<engine::OfflineAdService>();
    return game::App::boot(std::move(boot), error);
}

// Returns text so that the stream's own precision and flags stay untouched; fixed(2.346, 2) gives
// 2.35. snprintf cuts anything longer than 63 characters instead of overrunning the buffer.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

namespace {

// What went wrong is in the run's own log, which nobody else sees.
int dataError(engine::World& world, std::ostream& err, const std::string& what) {
    for (const std::string& line : world.log().lines()) err << line << "\n";
    err << "busgame --headless --bench-sim: " << what << "\n";
    return 2;
}

}  // namespace

// Both profile and frameTotalUs are sums over the whole run, so they are divided by frames to give
// the mean frame. Without frames nothing is printed, which keeps the divisions away from zero.
void printPhaseSplit(const engine::FrameProfile& profile, double frameTotalUs, std::size_t frames,
                     std::ostream& out) {
    if (frames == 0) return;
    const double n = static_cast<double>(frames);
    // The factor 1e-3 takes nanoseconds to microseconds: a phase total of 6000000 over 1000 frames
    // is 6 us a frame.
    auto usOf = [&](engine::FramePhase p) { return static_cast<double>(profile.of(p)) * 1e-3 / n; };
    const double frame = frameTotalUs / n;
    double counted = 0.0;
    out << "  a frame's phases (us):";
    // Count ends the enumeration, so a new phase is picked up here by itself, but it needs its
    // name at the same index in kFramePhaseNames.
    for (int i = 0; i < static_cast<int>(engine::FramePhase::Count); ++i) {
        const double us = usOf(static_cast<engine::FramePhase>(i));
        counted += us;
        out << (i == 0 ? " " : ", ") << engine::kFramePhaseNames[static_cast<std::size_t>(i)] << " "
            << fixed(us, 2);
    }
    out << ", the rest " << fixed(frame - counted, 2) << "\n";
    const double bare = usOf(engine::FramePhase::PhysicsStep);
    out << "  the whole frame is " << fixed(bare > 0.0 ? frame / bare : 0.0, 2)
        << "x Bullet's bare step of the same bodies (" << fixed(bare, 2) << " us; goal within 1.5x)\n";
}

namespace {

// The two vectors grow together, one value a round, so the same index in both belongs to the same
// visit of the scene.
struct SceneLoads {
    std::string name;
    std::vector<double> loadMs, firstFrameMs;
};

}  // namespace

int runSimBench(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    // ---- launch: everything the game does before its first menu frame
    const Clock::time_point launch = Clock::now();
    std::string error;
    const std::unique_ptr<game::App> app = bootForBench(options, error);
    // Taken before the error check because dataError prints this world's log. This relies on boot
    // handing back an app even when it reports an error.
    engine::World& world = app->world();
    if (!error.empty()) return dataError(world, err, error);
    const double bootMs = msSince(launch);
    Clock::time_point t = Clock::now();
    app->step({}, kFrame);
    const double firstFrameMs = msSince(t);
    const double launchMs = msSince(launch);
    // A peak can only rise, so the launch figure has to be read here, before the scene loads add
    // to it.
    const double launchRssMb = static_cast<double>(platform::peakResidentBytes()) / (1024.0 * 1024.0);

    out << "launch to the first frame of \"" << world.scene().name() << "\": " << fixed(launchMs, 1)
        << " ms (boot " << fixed(bootMs, 1) << ": assets, build list and scene; first frame "
        << fixed(firstFrameMs, 1) << "; budget under 300 ms)\n";

    // ---- every scene of the build, opened as its menu would open it
    const int level = static_cast<int>(options.level);
    const int bus = static_cast<int>(options.bus);
    // The menus keep the player's choice in statics, outside any scene, so the choice is made
    // before the loads begin.
    game::MenuManager::levelNumber = level;
    game::MenuManager::carSelected = bus;
    game::LevelSelection::levelnumber = 1;
    std::vector<SceneLoads> loads;
    for (const engine::BuildEntry& e : world.buildList().entries()) loads.push_back({e.name, {}, {}});
    // The rounds are the outer loop, so with several scenes each load replaces a different scene
    // instead of reloading the one on show. A cost paid only on the first visit then shows in the
    // worst figure and hardly moves the median.
    for (int round = 0; round < kLoadRounds; ++round) {
        for (std::size_t i = 0; i < loads.size(); ++i) {
            const engine::BuildEntry& e = world.buildList().entries()[i];
            t = Clock::now();
            if (!world.loadIndexNow(e.index))
                return dataError(world, err, "the scene \"" + e.name + "\" cannot be loaded");
            loads[i].loadMs.push_back(msSince(t));
            t = Clock::now();
            app->step({}, kFrame);
            loads[i].firstFrameMs.push_back(msSince(t));
        }
    }
    out << "scene loads, median and worst of " << kLoadRounds
        << " (ms; each then its first frame; budget under 50 ms):\n";
    for (const SceneLoads& s : loads) {
        std::vector<double> total;
        // Load and first frame are added within a round before the percentile is taken, since
        // medians do not add up. Loads of 10, 20, 30 with first frames of 9, 1, 2 total 19, 21,
        // 32: the median is 21, not 20 + 2.
        for (std::size_t r = 0; r < s.loadMs.size(); ++r) total.push_back(s.loadMs[r] + s.firstFrameMs[r]);
        out << "  " << s.name << ": " << fixed(percentile(total, 0.5), 1) << " median, "
            << fixed(percentile(total, 1.0), 1) << " worst (load " << fixed(percentile(s.loadMs, 0.5), 1)
            << " + first frame " << fixed(percentile(s.firstFrameMs, 0.5), 1) << ")\n";
    }

    // ---- one bus level, the autopilot at the wheel
    if (!game::startBusLevel(world, level, bus, error)) return dataError(world, err, error);
    Autopilot pilot(world);
    engine::InputFrame input;
    const std::int64_t limit =
        options.frames > 0 ? options.frames : static_cast<std::int64_t>(kLevelSeconds / kFrame);
    std::vector<double> frameUs;
    // Room for the longest possible run is set aside now, so the loop never has to regrow the
    // vector.
    frameUs.reserve(static_cast<std::size_t>(limit));
    double frameTotalUs = 0.0, pilotTotalUs = 0.0;
    engine::FrameProfile& profile = world.profile();
    // Cleared and switched on only now, so the phase totals cover the same frames as frameTotalUs
    // and none of the scene loads.
    profile.clear();
    profile.enabled = true;
    for (std::int64_t i = 0; i < limit && !app->run().ended(); ++i) {
        // Three clock readings split the pilot's time (a to b) from the game's (b to c); the
        // bookkeeping after c is in neither.
        const Clock::time_point a = Clock::now();
        pilot.drive(input);
        const Clock::time_point b = Clock::now();
        app->step(input, kFrame);
        const Clock::time_point c = Clock::now();
        frameUs.push_back(usBetween(b, c));
        frameTotalUs += frameUs.back();
        pilotTotalUs += usBetween(a, b);
    }
    profile.enabled = false;
    const game::RunRecord& run = app->run();
    const double played = static_cast<double>(frameUs.size()) * kFrame;
    // Only a run that ended without being completed gets the "failed: " prefix; one stopped by the
    // frame limit shows its plain text.
    const std::string outcome = run.outcome == game::RunOutcome::Completed || !run.ended()
                                    ? std::string(game::outcomeText(run))
                                    : "failed: " + std::string(game::outcomeText(run));
    out << "bus level " << level << ", bus " << bus << ": " << outcome << " after " << frameUs.size()
        << " frames (" << fixed(played, 3) << " s of play)";
    if (const engine::SceneObject* player = world.scene().findWithTag("Player")) {
        const engine::Vec3 p = player->position();
        out << ", the bus at (" << fixed(p.x, 4) << ", " << fixed(p.y, 4) << ", " << fixed(p.z, 4) << ")";
    }
    out << "\n";
    // Seconds of play are scaled to microseconds to match the measured total: 600 s played in
    // 300000 us is 2000x.
    const double factor = frameTotalUs > 0.0 ? played * 1e6 / frameTotalUs : 0.0;
    const double withPilot =
        frameTotalUs + pilotTotalUs > 0.0 ? played * 1e6 / (frameTotalUs + pilotTotalUs) : 0.0;
    out << "  frame: median " << fixed(percentile(frameUs, 0.5), 1) << " us, p99 "
        << fixed(percentile(frameUs, 0.99), 1) << " us, worst " << fixed(percentile(frameUs, 1.0), 1)
        << " us\n";
    out << "  faster than real time: " << fixed(factor, 0) << "x (budget at least 1000x); with the autopilot "
        << fixed(withPilot, 0) << "x (it takes "
        << fixed(pilotTotalUs / static_cast<double>(frameUs.size()), 1) << " us a frame)\n";
    printPhaseSplit(profile, frameTotalUs, frameUs.size(), out);

    out << "memory: peak resident "
        << fixed(static_cast<double>(platform::peakResidentBytes()) / (1024.0 * 1024.0), 1) << " MB ("
        << fixed(launchRssMb, 1) << " MB at the first frame; budget under 150 MB)\n";
    // Any running level counts as measured; a short --frames run never finishes one.
    const bool failed = run.ended() && run.outcome != game::RunOutcome::Completed;
    // The conditional applies to the whole || expression. Running out of frames unfinished gives 1
    // under the default limit, but 0 when the options set the frame count.
    return failed || (!run.ended() && options.frames == 0) ? 1 : 0;
}

}  // namespace tools
