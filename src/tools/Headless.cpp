#include "tools/Headless.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Registry.h"
#include "tools/Autopilot.h"
#include "tools/HeadlessServices.h"
#include "tools/LevelStart.h"
#include "tools/Scenario.h"
#include "tools/ScenarioRunner.h"
#include "tools/SimBench.h"
#include "tools/StateDump.h"
#include "engine/ui/Widgets.h"

namespace tools {
namespace {

constexpr int kFailed = 1;
constexpr int kError = 2;
// The busiest bus level: the most traffic and passengers at once.
constexpr std::int64_t kBenchLevel = 19;

const char* const kUsage =
    "usage: busgame --headless [options]\n"
    "  --scenario FILE  run a scenario script (see docs/scenarios.md)\n"
    "  --dump           print the scene tree, settings and static fields as JSON at the end\n"
    "  --assets DIR     the asset folder (default: $BUSGAME_ASSETS, else the build's assets/)\n"
    "  --scene NAME     start in this scene (name, alias or build index) instead of build index 0\n"
    "  --frames N       run N frames of 1/60 s after start-up, before the scenario\n"
    "  --autoplay       with --level N (1 to 20) [--bus K]: drive that bus level with the autopilot,\n"
    "                   printing its station stops and result (exit 1 unless it is completed);\n"
    "                   with --free-level N (1 to 12) [--vehicle K]: drive that free-drive level,\n"
    "                   printing its gates, coins and result\n"
    "  --bench-sim      with [--level N] [--bus K]: time a launch, every scene load and bus level N\n"
    "                   (19 unless given) driven by the autopilot, and print the figures; --frames N\n"
    "                   stops the level after N frames\n"
    "  --hash-file FILE with --autoplay: write a digest of the game state after every frame to FILE\n"
    "  --help           print this text\n"
    "Exit status: 0 when every check passed, 1 when one failed, 2 on a usage, data or script error.\n";

bool wholeNumber(const std::string& s, std::int64_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty() && out >= 0;
}

// False, with the message in `why`, on an unknown option or a missing value.
bool parseOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& why) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                why = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--headless") continue;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--scenario") {
            if (!value(o.scenarioFile)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--hash-file") {
            if (!value(o.hashFile)) return false;
        } else if (a == "--scene") {
            if (!value(o.startScene)) return false;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--bench-sim") {
            o.benchSim = true;
        } else if (a == "--level" || a == "--bus" || a == "--free-level" || a == "--vehicle") {
            std::string n;
            if (!value(n)) return false;
            std::int64_t& into = a == "--level"        ? o.level
                                 : a == "--bus"        ? o.bus
                                 : a == "--free-level" ? o.freeLevel
                                                       : o.vehicle;
            if (!wholeNumber(n, into)) {
                why = a + " needs a whole number, found \"" + n + "\"";
                return false;
            }
        } else if (a == "--frames") {
            std::string n;
            if (!value(n)) return false;
            if (!wholeNumber(n, o.frames)) {
                why = "--frames needs a whole number of frames, found \"" + n + "\"";
                return false;
            }
        } else {
            why = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (o.benchSim) {
        if (o.autoplay || o.freeLevel != 0 || !o.scenarioFile.empty() || o.dump) {
            why = "--bench-sim runs on its own: no --autoplay, --free-level, --scenario or --dump";
            return false;
        }
        if (o.level == 0) o.level = kBenchLevel;
        if (o.level > kBusLevels || o.bus > kBuses) {
            why = "--bench-sim needs --level 1 to 20 and at most --bus 5";
            return false;
        }
        return true;
    }
    if (o.autoplay && o.freeLevel != 0) {
        if (o.level != 0 || o.freeLevel > kFreeDriveLevels || o.vehicle > kVehicles) {
            why = "--autoplay needs either --level or --free-level 1 to 12 with at most --vehicle 4";
            return false;
        }
    } else if (o.autoplay && (o.level < 1 || o.level > kBusLevels || o.bus > kBuses)) {
        why = "--autoplay needs --level 1 to 20 and at most --bus 5";
        return false;
    }
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

bool openStartScene(engine::World& world, const std::string& scene) {
    if (scene.empty()) return world.loadIndexNow(0);
    int index = 0;
    const char* end = scene.data() + scene.size();
    auto [p, ec] = std::from_chars(scene.data(), end, index);
    if (ec == std::errc() && p == end) return world.loadIndexNow(index);
    return world.loadNow(scene);
}

// Writes the state digest of every frame, one line each, when asked to.
class FrameHashes {
  public:
    explicit FrameHashes(const std::string& file) {
        if (!file.empty()) out_.open(file, std::ios::binary | std::ios::trunc);
    }
    void after(engine::World& world) {
        if (out_.is_open())
            out_ << world.frameCount() << " " << std::hex << stateHash(world) << std::dec << "\n";
    }

  private:
    std::ofstream out_;
};

int staticInt(const char* name) {
    const engine::StaticInfo* s = engine::Registry::instance().findStatic(name);
    return s ? s->get().get<int>() : 0;
}

// Plays one bus level as the menu would start it, the autopilot at the wheel.
int autoplay(engine::World& world, const HeadlessOptions& o, std::ostream& out) {
    std::string error;
    if (!startBusLevel(world, static_cast<int>(o.level), static_cast<int>(o.bus), error)) {
        out << "level " << o.level << ": " << error << "\n";
        return kError;
    }
    Autopilot pilot(world);
    FrameHashes hashes(o.hashFile);
    bool held = false, timeUp = false;
    const double frame = ScenarioRunner::kDefaultFrame;
    const std::int64_t frames = static_cast<std::int64_t>(900.0 / frame);
    for (std::int64_t i = 0; i < frames; ++i) {
        pilot.drive();
        world.frame(frame);
        hashes.after(world);
        const bool now = pilot.waiting();
        if (now != held)
            out << world.time() << " s: " << (now ? "stopped at a station" : "drives on") << "\n";
        held = now;
        const int signal = staticInt("Timer.GameOverChecker");
        if (signal == 2) {
            out << world.time() << " s: level " << o.level << " completed\n";
            return 0;
        }
        if (signal == 1) timeUp = true;
        if (timeUp) {
            out << world.time() << " s: level " << o.level << " failed: the time is up\n";
            return kFailed;
        }
    }
    out << "level " << o.level << " not finished after " << world.time() << " s\n";
    return kFailed;
}

bool activeAt(engine::World& world, const std::string& path) {
    engine::SceneObject* o = world.scene().find(path);
    return o && o->activeInHierarchy();
}

std::string textAt(engine::World& world, const std::string& path) {
    engine::SceneObject* o = world.scene().find(path);
    const auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string();
}

// Plays one free-drive level as the level list would start it, the autopilot at the wheel.
int autoplayFree(engine::World& world, const HeadlessOptions& o, std::ostream& out) {
    std::string error;
    if (!startFreeDriveLevel(world, static_cast<int>(o.freeLevel), static_cast<int>(o.vehicle), error)) {
        out << "free-drive level " << o.freeLevel << ": " << error << "\n";
        return kError;
    }
    const std::string root = "Levels/Level " + std::to_string(o.freeLevel);
    Autopilot pilot(world);
    FrameHashes hashes(o.hashFile);
    std::string gates = textAt(world, "HUD/Gates/Passed");
    int coins = world.prefs().getInt("TotalCoins");
    const double frame = ScenarioRunner::kDefaultFrame;
    const std::int64_t frames = static_cast<std::int64_t>(600.0 / frame);
    for (std::int64_t i = 0; i < frames; ++i) {
        pilot.drive();
        world.frame(frame);
        hashes.after(world);
        const std::string g = textAt(world, "HUD/Gates/Passed");
        if (g != gates) out << world.time() << " s: gates passed " << g << "\n";
        gates = g;
        const int c = world.prefs().getInt("TotalCoins");
        if (c != coins) out << world.time() << " s: coins " << c << "\n";
        coins = c;
        if (activeAt(world, root + "/Level Complete")) {
            out << world.time() << " s: free-drive level " << o.freeLevel << " completed, unlockstatus "
                << world.prefs().getInt("unlockstatus") << ", coins " << coins << "\n";
            return 0;
        }
        const char* failed = activeAt(world, "Level Failed") ? "a failure zone"
                             : activeAt(world, "Time Over")  ? "the time is up"
                                                             : nullptr;
        if (failed) {
            out << world.time() << " s: free-drive level " << o.freeLevel << " failed: " << failed << "\n";
            return kFailed;
        }
    }
    out << "free-drive level " << o.freeLevel << " not finished after " << world.time() << " s\n";
    return kFailed;
}

}  // namespace

int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HeadlessOptions options;
    std::string why;
    if (!parseOptions(args, options, why)) {
        err << "busgame --headless: " << why << "\n" << kUsage;
        return kError;
    }
    if (options.help) {
        out << kUsage;
        return 0;
    }
    if (options.benchSim) return runSimBench(options, out, err);

    // The whole script is checked before anything runs: a typo on the last line costs no run.
    Script script;
    if (!options.scenarioFile.empty()) {
        std::string text;
        if (!readFile(options.scenarioFile, text)) {
            err << options.scenarioFile << ": cannot read the scenario file\n";
            return kError;
        }
        script = parseScenario(text, options.scenarioFile);
        if (!script.ok()) {
            for (const ParseError& e : script.errors)
                err << script.where(e.line) << ": " << e.message << "\n";
            err << script.errors.size() << " malformed line" << (script.errors.size() == 1 ? "" : "s")
                << ", nothing was run\n";
            return kError;
        }
    }

    // A new launch: every static field at its start value.
    engine::Registry::instance().resetStatics();
    engine::World world(makeHeadlessServices(options));
    world.setPhysics(engine::makePhysics(world));
    const std::string assets = headlessAssetDir(options);
    if (!world.assets().loadFolder(assets, world.log())) {
        err << assets << ": the asset folder cannot be used (see the log above)\n";
        return kError;
    }
    const std::string buildFile = assets + "/scenes/build.json";
    if (!world.buildList().loadFile(buildFile, world.log())) {
        err << buildFile << ": the build list cannot be used (see the log above)\n";
        return kError;
    }
    if (!openStartScene(world, options.startScene)) {
        err << "busgame --headless: cannot open the start scene "
            << (options.startScene.empty() ? "(build index 0)" : "\"" + options.startScene + "\"")
            << " (see the log above)\n";
        return kError;
    }

    ScenarioRunner runner(world, out);
    for (std::int64_t i = 0; i < options.frames; ++i) world.frame(ScenarioRunner::kDefaultFrame);
    int status = 0;
    if (options.autoplay)
        status = options.freeLevel != 0 ? autoplayFree(world, options, out) : autoplay(world, options, out);
    if (!options.scenarioFile.empty()) status = runner.run(script).failed > 0 ? kFailed : 0;
    if (options.dump) out << dumpState(world).dump(2) << "\n";
    return status;
}

int runHeadless(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runHeadless(args, std::cout, std::cerr);
}

}  // namespace tools
