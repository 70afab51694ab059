#include "tools/SimBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Registry.h"
#include "engine/services/DevLog.h"
#include "engine/services/OfflineAdService.h"
#include "platform/System.h"
#include "tools/Autopilot.h"
#include "tools/HeadlessServices.h"
#include "tools/LevelStart.h"
#include "tools/Percentile.h"

namespace tools {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLoadRounds = 5;
constexpr double kLevelSeconds = 900.0;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double usBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// What went wrong is in the run's own log, which nobody else sees.
int dataError(engine::World& world, std::ostream& err, const std::string& what) {
    for (const std::string& line : world.log().lines()) err << line << "\n";
    err << "busgame --headless --bench-sim: " << what << "\n";
    return 2;
}

bool setStatic(const char* name, int value) {
    const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
    if (!s) return false;
    s->set(nlohmann::json(value));
    return true;
}

int staticInt(const char* name) {
    const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
    return s ? s->get().get<int>() : 0;
}

struct SceneLoads {
    std::string name;
    std::vector<double> loadMs, firstFrameMs;
};

}  // namespace

std::int64_t peakResidentBytes() {
    return platform::peakResidentBytes();
}

int runSimBench(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    // ---- launch: everything the game does before its first menu frame
    const Clock::time_point launch = Clock::now();
    engine::Registry::instance().resetStatics();
    engine::Services services;
    services.log = std::make_unique<engine::DevLog>(false);
    services.ads = std::make_unique<engine::OfflineAdService>();
    engine::World world(std::move(services));
    world.setPhysics(engine::makePhysics(world));
    const std::string assets = headlessAssetDir(options);
    Clock::time_point t = Clock::now();
    if (!world.assets().loadFolder(assets, world.log()))
        return dataError(world, err, assets + ": the asset folder cannot be used");
    const double assetsMs = msSince(t);
    t = Clock::now();
    const std::string buildFile = assets + "/scenes/build.json";
    if (!world.buildList().loadFile(buildFile, world.log()) || world.buildList().entries().empty())
        return dataError(world, err, buildFile + ": the build list cannot be used");
    const double buildMs = msSince(t);
    t = Clock::now();
    if (!world.loadIndexNow(0)) return dataError(world, err, "the first scene of the build cannot be loaded");
    const double firstSceneMs = msSince(t);
    t = Clock::now();
    world.frame(kFrame);
    const double firstFrameMs = msSince(t);
    const double launchMs = msSince(launch);
    const double launchRssMb = static_cast<double>(peakResidentBytes()) / (1024.0 * 1024.0);

    out << "launch to the first frame of \"" << world.scene().name() << "\": " << fixed(launchMs, 1)
        << " ms (assets " << fixed(assetsMs, 1) << ", build list " << fixed(buildMs, 1) << ", scene "
        << fixed(firstSceneMs, 1) << ", first frame " << fixed(firstFrameMs, 1) << "; budget under 300 ms)\n";

    // ---- every scene of the build, opened as its menu would open it
    const int level = static_cast<int>(options.level);
    const int bus = static_cast<int>(options.bus);
    setStatic("MenuManager.levelNumber", level);
    setStatic("MenuManager.carSelected", bus);
    setStatic("LevelSelection.levelnumber", 1);
    std::vector<SceneLoads> loads;
    for (const engine::BuildEntry& e : world.buildList().entries()) loads.push_back({e.name, {}, {}});
    for (int round = 0; round < kLoadRounds; ++round) {
        for (std::size_t i = 0; i < loads.size(); ++i) {
            const engine::BuildEntry& e = world.buildList().entries()[i];
            t = Clock::now();
            if (!world.loadIndexNow(e.index))
                return dataError(world, err, "the scene \"" + e.name + "\" cannot be loaded");
            loads[i].loadMs.push_back(msSince(t));
            t = Clock::now();
            world.frame(kFrame);
            loads[i].firstFrameMs.push_back(msSince(t));
        }
    }
    out << "scene loads, median and worst of " << kLoadRounds
        << " (ms; each then its first frame; budget under 50 ms):\n";
    for (const SceneLoads& s : loads) {
        std::vector<double> total;
        for (std::size_t r = 0; r < s.loadMs.size(); ++r) total.push_back(s.loadMs[r] + s.firstFrameMs[r]);
        out << "  " << s.name << ": " << fixed(percentile(total, 0.5), 1) << " median, "
            << fixed(percentile(total, 1.0), 1) << " worst (load " << fixed(percentile(s.loadMs, 0.5), 1)
            << " + first frame " << fixed(percentile(s.firstFrameMs, 0.5), 1) << ")\n";
    }

    // ---- one bus level, the autopilot at the wheel
    std::string error;
    if (!startBusLevel(world, level, bus, error)) return dataError(world, err, error);
    Autopilot pilot(world);
    const std::int64_t limit =
        options.frames > 0 ? options.frames : static_cast<std::int64_t>(kLevelSeconds / kFrame);
    std::vector<double> frameUs;
    frameUs.reserve(static_cast<std::size_t>(limit));
    double frameTotalUs = 0.0, pilotTotalUs = 0.0;
    int signal = 0;
    for (std::int64_t i = 0; i < limit && signal == 0; ++i) {
        const Clock::time_point a = Clock::now();
        pilot.drive();
        const Clock::time_point b = Clock::now();
        world.frame(kFrame);
        const Clock::time_point c = Clock::now();
        frameUs.push_back(usBetween(b, c));
        frameTotalUs += frameUs.back();
        pilotTotalUs += usBetween(a, b);
        signal = staticInt("Timer.GameOverChecker");
    }
    const double played = static_cast<double>(frameUs.size()) * kFrame;
    const char* outcome = signal == 2   ? "completed"
                          : signal == 1 ? "failed: the time is up"
                                        : "still running";
    out << "bus level " << level << ", bus " << bus << ": " << outcome << " after " << frameUs.size()
        << " frames (" << fixed(played, 3) << " s of play)";
    if (const engine::SceneObject* player = world.scene().findWithTag("Player")) {
        const engine::Vec3 p = player->position();
        out << ", the bus at (" << fixed(p.x, 4) << ", " << fixed(p.y, 4) << ", " << fixed(p.z, 4) << ")";
    }
    out << "\n";
    const double factor = frameTotalUs > 0.0 ? played * 1e6 / frameTotalUs : 0.0;
    const double withPilot =
        frameTotalUs + pilotTotalUs > 0.0 ? played * 1e6 / (frameTotalUs + pilotTotalUs) : 0.0;
    out << "  frame: median " << fixed(percentile(frameUs, 0.5), 1) << " us, p99 "
        << fixed(percentile(frameUs, 0.99), 1) << " us, worst " << fixed(percentile(frameUs, 1.0), 1)
        << " us\n";
    out << "  faster than real time: " << fixed(factor, 0) << "x (budget at least 1000x); with the autopilot "
        << fixed(withPilot, 0) << "x (it takes "
        << fixed(pilotTotalUs / static_cast<double>(frameUs.size()), 1) << " us a frame)\n";

    out << "memory: peak resident " << fixed(static_cast<double>(peakResidentBytes()) / (1024.0 * 1024.0), 1)
        << " MB (" << fixed(launchRssMb, 1) << " MB at the first frame; budget under 150 MB)\n";
    // Any running level counts as measured; a short --frames run never finishes one.
    return signal == 1 || (signal == 0 && options.frames == 0) ? 1 : 0;
}

}  // namespace tools
