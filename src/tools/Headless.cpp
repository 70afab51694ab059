/*
 * Parses the command line, refuses combinations that do not fit together, and then hands control
 * to one of several ways of running the game without a window. The two benchmarks and a replay
 * return early with their own app or playback; every other run boots one game::App and takes it
 * through idle frames, the autopilot's level, the recording, the scenario and the dump, in that
 * order. Those stages share the one world, so each starts from the state the previous one left.
 * Results go to `out` and complaints to `err`, and the returned number becomes the exit status.
 */
#include "tools/Headless.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Widgets.h"
#include "game/App.h"
#include "game/GameServices.h"
#include "game/LevelStart.h"
#include "game/Replay.h"
#include "game/ReplayPlayback.h"
#include "tools/Autopilot.h"
#include "tools/HeadlessServices.h"
#include "tools/Scenario.h"
#include "tools/ScenarioRunner.h"
#include "tools/SimBench.h"
#include "tools/StateDump.h"

namespace tools {
namespace {

// A run that worked but whose level was not completed or whose scenario check failed; kError is
// for a run that could not be carried out as asked.
constexpr int kFailed = 1;
constexpr int kError = 2;
// The busiest bus level: the most traffic and passengers at once.
constexpr std::int64_t kBenchLevel = 19;

// The level, bus and vehicle limits are written out as digits here and again in the messages of
// parseOptions, so a change to the game's constants has to be carried into both texts.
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
    "  --bench-traffic  time bus level 19 with 12 to 192 traffic cars, spread over every level's\n"
    "                   loops and packed on its own; --frames N frames each (1800 unless given)\n"
    "  --hash-file FILE with --autoplay or --replay: write a digest of the game state after every\n"
    "                   frame to FILE\n"
    "  --record FILE    with --autoplay: keep the run's replay in FILE and print the final state's digest\n"
    "  --keep-runs      with --autoplay: keep the run's replay, and a free-drive level's best run as\n"
    "                   its ghost, in the data folder's replays/ as the desktop does\n"
    "  --replay FILE    play the run kept in FILE again and print the final state's digest\n"
    "  --help           print this text\n"
    "Exit status: 0 when every check passed, 1 when one failed, 2 on a usage, data or script error.\n";

// Accepts plain digits only. from_chars takes no leading space or plus sign, `p == end` refuses a
// tail such as the "x" of "12x", and the last test refuses "-3", which parses but is below zero. A
// number too big for 64 bits comes back as an error in `ec`. After a refusal `out` may already
// hold the negative number, so callers must not go on to use it.
bool wholeNumber(const std::string& s, std::int64_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty() && out >= 0;
}

// False, with the message in `why`, on an unknown option or a missing value.
bool parseOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& why) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option as its value and moves `i` past it. With
        // "--frames 60 --dump" `i` goes from 0 to 1 here, and the loop's own increment then lands
        // on "--dump". The next argument is taken whatever it looks like, so "--scenario --dump"
        // names a file called "--dump".
        auto value = [&](std::string& into) {
            // An empty value is refused because the checks below and runHeadless read an empty
            // string as "option not given".
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                why = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // The arguments arrive with the switch that chose this mode still among them, so it is
        // skipped instead of being reported as unknown.
        if (a == "--headless") continue;
        if (a == "--help" || a == "-h") {
            // Only a flag is set and parsing goes on, so a bad option elsewhere on the line still
            // ends in an error rather than the help text.
            o.help = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--scenario") {
            if (!value(o.scenarioFile)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--hash-file") {
            if (!value(o.hashFile)) return false;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return false;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return false;
        } else if (a == "--scene") {
            if (!value(o.startScene)) return false;
        } else if (a == "--keep-runs") {
            o.keepRuns = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--bench-sim") {
            o.benchSim = true;
        } else if (a == "--bench-traffic") {
            o.benchTraffic = true;
        } else if (a == "--level" || a == "--bus" || a == "--free-level" || a == "--vehicle") {
            std::string n;
            if (!value(n)) return false;
            // The last arm catches whatever the others do not name: an option added to the
            // condition above without an arm of its own would be written into `vehicle`.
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
    // The combinations are judged only after the whole line is read, so the order of the options
    // does not matter. Zero stands for "not given" in the numeric tests: "--level 0" passes here
    // just like no --level.
    if (o.benchTraffic &&
        (o.benchSim || o.autoplay || o.level != 0 || o.freeLevel != 0 || !o.scenarioFile.empty() || o.dump)) {
        why = "--bench-traffic runs on its own, with --frames at most";
        return false;
    }
    if (!o.replayFile.empty() &&
        (o.benchSim || o.autoplay || o.level != 0 || o.freeLevel != 0 || !o.scenarioFile.empty() ||
         !o.startScene.empty() || o.frames != 0 || !o.recordFile.empty())) {
        why = "--replay plays the run as it was: only --assets, --hash-file and --dump go with it";
        return false;
    }
    if (!o.recordFile.empty() && !o.autoplay) {
        why = "--record needs --autoplay";
        return false;
    }
    if (o.keepRuns && !o.autoplay) {
        why = "--keep-runs needs --autoplay";
        return false;
    }
    // This branch returns by itself, so the --autoplay rules further down do not apply to a
    // benchmark.
    if (o.benchSim) {
        if (o.autoplay || o.freeLevel != 0 || !o.scenarioFile.empty() || o.dump) {
            why = "--bench-sim runs on its own: no --autoplay, --free-level, --scenario or --dump";
            return false;
        }
        // Must come before the range test, which has no lower bound of its own: a level of 0
        // becomes 19 here, leaving only values above the limit to refuse.
        if (o.level == 0) o.level = kBenchLevel;
        if (o.level > game::kBusLevels || o.bus > game::kBuses) {
            why = "--bench-sim needs --level 1 to 20 and at most --bus 5";
            return false;
        }
        return true;
    }
    // A free level of 0 counts as absent and falls through to the bus branch, whose `level < 1`
    // test then also catches --autoplay given with neither kind of level.
    if (o.autoplay && o.freeLevel != 0) {
        if (o.level != 0 || o.freeLevel > game::kFreeDriveLevels || o.vehicle > game::kVehicles) {
            why = "--autoplay needs either --level or --free-level 1 to 12 with at most --vehicle 4";
            return false;
        }
    } else if (o.autoplay && (o.level < 1 || o.level > game::kBusLevels || o.bus > game::kBuses)) {
        why = "--autoplay needs --level 1 to 20 and at most --bus 5";
        return false;
    }
    return true;
}

// Binary mode keeps the bytes as they are, line endings included. An empty file succeeds with an
// empty `out`; false is returned at once when the file cannot be opened.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

// Writes the state digest of every frame, one line each, when asked to.
class FrameHashes {
  public:
    // Without a file name the stream stays closed, and after() then skips computing the digest
    // altogether, so a run that did not ask for digests does not pay for them.
    explicit FrameHashes(const std::string& file) {
        if (!file.empty()) out_.open(file, std::ios::binary | std::ios::trunc);
    }
    // Call it once after each step, so that a line pairs the frame count with the state that frame
    // produced. The switch back to decimal matters: the stream remembers its base, and the next
    // frame count would otherwise print in hexadecimal.
    void after(engine::World& world) {
        if (out_.is_open())
            out_ << world.frameCount() << " " << std::hex << stateHash(world) << std::dec << "\n";
    }

  private:
    std::ofstream out_;
};

// Sixteen digits with leading zeros and the closing null fill the 17 bytes exactly, so 255 becomes
// "00000000000000ff". The cast matches the format, since a 64-bit integer is a plain unsigned long
// on some platforms.
std::string hashText(std::uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The line a recording and its replay both end with: equal digests, equal runs.
void finalLine(std::ostream& out, const std::string& what, const std::string& file, engine::World& world,
               std::size_t frames) {
    out << what << " " << file << ": " << frames << " frames, final state hash " << hashText(stateHash(world))
        << "\n";
}

// Writes out what the app's recorder has gathered so far, so it has to run after the level was
// driven. The digest is taken from the world as it stands at the call; any frame stepped in
// between would make it describe a later state than the last recorded one.
int record(const game::App& app, const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
    std::string why;
    if (!game::saveReplay(o.recordFile, app.recorder().replay(), why)) {
        err << "busgame --headless: " << why << "\n";
        return kError;
    }
    finalLine(out, "recorded", o.recordFile, app.world(), app.recorder().replay().frames.size());
    return 0;
}

// Returns kError when the run cannot be loaded or started and 0 otherwise, even if the replayed
// level ended in failure: showing the run again is what is being asked.
int replay(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
    const std::string assets = headlessAssetDir(o);
    game::Replay replay;
    std::string why;
    // The content version of the asset folder goes in with the file name, and the same folder is
    // used to start the playback, so the check and the run concern the same data.
    if (!game::loadReplay(o.replayFile, game::contentVersionOf(assets), replay, why)) {
        err << "busgame --headless: " << why << "\n";
        return kError;
    }
    auto playback = game::ReplayPlayback::start(std::move(replay), makeHeadlessServices(o), assets, why);
    if (!playback) {
        err << "busgame --headless: " << o.replayFile << ": " << why << "\n";
        return kError;
    }
    // The world belongs to the playback's app, so `playback` has to outlive this reference.
    engine::World& world = playback->app().world();
    FrameHashes hashes(o.hashFile);
    while (!playback->finished()) {
        playback->step();
        hashes.after(world);
    }
    const game::RunRecord& run = playback->app().run();
    // "failed: " appears only for a run that ended without being completed; one still open when
    // the recorded frames run out is printed without it.
    out << (run.mode == game::RunMode::FreeDrive ? "free-drive level " : "level ") << run.level << " "
        << (run.outcome == game::RunOutcome::Completed || !run.ended() ? "" : "failed: ")
        << game::outcomeText(run) << "\n";
    finalLine(out, "replayed", o.replayFile, world, playback->played());
    if (o.dump) out << dumpState(world).dump(2) << "\n";
    return 0;
}

// Plays the level the run was booted into, the autopilot at the wheel, and
// prints what a watcher would note: the station stops or the gates and coins,
// and the result.
int autoplay(game::App& app, const HeadlessOptions& o, std::ostream& out) {
    engine::World& world = app.world();
    const bool bus = o.freeLevel == 0;
    const std::string name =
        bus ? "level " + std::to_string(o.level) : "free-drive level " + std::to_string(o.freeLevel);
    Autopilot pilot(world);
    app.setRouteSignals(true);
    FrameHashes hashes(o.hashFile);
    engine::InputFrame input;
    bool held = false;
    // Starting values are read before the first frame so that only changes are reported; coins
    // already in the settings from earlier play produce no line.
    int gates = app.run().stopsServed, coins = world.prefs().getInt("TotalCoins");
    const double frame = ScenarioRunner::kDefaultFrame;
    // A limit in game time, so that a stuck vehicle cannot keep the loop going for ever: 900 s for
    // a bus level is about 54,000 frames of 1/60 s, and 600 s for a free-drive level about 36,000.
    const std::int64_t frames = static_cast<std::int64_t>((bus ? 900.0 : 600.0) / frame);
    for (std::int64_t i = 0; i < frames; ++i) {
        // The controls must be set before the step that uses them, while the digest, the station
        // check and the result are read after it, so they all describe the same frame.
        pilot.drive(input);
        app.step(input, frame);
        hashes.after(world);
        const game::RunRecord& run = app.run();
        if (bus) {
            const bool now = pilot.waiting();
            // Prints on a change only, so a stop lasting many frames gives one line when it begins
            // and one when it ends.
            if (now != held)
                out << world.time() << " s: " << (now ? "stopped at a station" : "drives on") << "\n";
            held = now;
        } else {
            if (run.stopsServed != gates)
                out << world.time() << " s: gates passed " << run.stopsServed << "\n";
            gates = run.stopsServed;
            const int c = world.prefs().getInt("TotalCoins");
            if (c != coins) out << world.time() << " s: coins " << c << "\n";
            coins = c;
        }
        // Tested after the reports above, so a gate or coin gained in the very last frame is still
        // printed and `coins` is current for the result line.
        if (!run.ended()) continue;
        out << world.time() << " s: " << name << " "
            << (run.outcome == game::RunOutcome::Completed ? "" : "failed: ") << game::outcomeText(run);
        if (!bus && run.outcome == game::RunOutcome::Completed)
            out << ", unlockstatus " << world.prefs().getInt("unlockstatus") << ", coins " << coins;
        out << "\n" << game::ratingLine(app.rating()) << "\n";
        return run.outcome == game::RunOutcome::Completed ? 0 : kFailed;
    }
    // Reached only when the frame limit ran out with the run still open, which counts as a
    // failure.
    out << name << " not finished after " << world.time() << " s\n";
    return kFailed;
}

}  // namespace

// The early returns are ordered: usage errors first, then help, then the benchmarks and the
// replay, none of which reads a script or boots the app below.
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
    if (options.benchTraffic) return runTrafficBench(options, out, err);
    if (!options.replayFile.empty()) return replay(options, out, err);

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
            // Every malformed line is listed, not just the first, so a script can be corrected in
            // one pass.
            for (const ParseError& e : script.errors)
                err << script.where(e.line) << ": " << e.message << "\n";
            err << script.errors.size() << " malformed line" << (script.errors.size() == 1 ? "" : "s")
                << ", nothing was run\n";
            return kError;
        }
    }

    game::BootConfig boot;
    boot.assetDir = options.assetDir;
    boot.services = makeHeadlessServices(options);
    boot.start.scene = options.startScene;
    // The level and vehicle choices reach the boot only with --autoplay; otherwise the app starts
    // in the scene named by --scene, or in its default when that is empty.
    if (options.autoplay) {
        boot.start.busLevel = static_cast<int>(options.level);
        boot.start.bus = static_cast<int>(options.bus);
        boot.start.freeLevel = static_cast<int>(options.freeLevel);
        boot.start.vehicle = static_cast<int>(options.vehicle);
    }
    std::string error;
    const std::unique_ptr<game::App> app = game::App::boot(std::move(boot), error);
    // Success is judged by the message, not by the pointer, so `app` may be used only below this
    // test.
    if (!error.empty()) {
        err << "busgame --headless: " << error << " (see the log above)\n";
        return kError;
    }
    engine::World& world = app->world();
    // Set up before the first frame is stepped. When there is no data folder the run goes ahead
    // without keeping anything.
    if (options.keepRuns)
        if (const auto folder = game::dataFolder(); !folder.empty()) app->keepReplaysIn(folder);
    ScenarioRunner runner(*app, out);
    // These frames get an empty input. With --autoplay the level is already booted, so they pass
    // in it before the autopilot takes the wheel.
    for (std::int64_t i = 0; i < options.frames; ++i) app->step({}, ScenarioRunner::kDefaultFrame);
    int status = 0;
    if (options.autoplay) status = autoplay(*app, options, out);
    // parseOptions allows a record file only with --autoplay, so a level has been driven by now.
    // It is saved before the scenario can step the world further, and whether or not the level was
    // completed; an error in saving replaces the level's own status.
    if (!options.recordFile.empty()) {
        const int kept = record(*app, options, out, err);
        if (kept != 0) status = kept;
    }
    if (!options.scenarioFile.empty()) status = runner.run(script).failed > 0 ? kFailed : 0;
    // Comes last so that the dump shows the state after everything else has run.
    if (options.dump) out << dumpState(world).dump(2) << "\n";
    return status;
}

int runHeadless(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's own name, which parseOptions would report as an
    // unknown option.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runHeadless(args, std::cout, std::cerr);
}

}  // namespace tools
