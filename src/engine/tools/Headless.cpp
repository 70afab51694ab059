/*
 * Turns command-line arguments into one windowless run of the game and an exit status. The options
 * are parsed first, then the scenario text is read and parsed in full, and only after that is a
 * world built: statics reset, services and physics attached, assets and build list loaded, start
 * scene opened. The extra frames, the scenario and the state dump then follow in that order on the
 * same world. A failure before the runner is made writes a message to the error stream and returns
 * status 2.
 */
#include "engine/tools/Headless.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Registry.h"
#include "engine/tools/HeadlessServices.h"
#include "engine/tools/Scenario.h"
#include "engine/tools/ScenarioRunner.h"
#include "engine/tools/StateDump.h"

namespace tools {
namespace {

constexpr int kFailed = 1;
constexpr int kError = 2;

const char* const kUsage =
    "usage: busgame --headless [options]\n"
    "  --scenario FILE  run a scenario script (see docs/scenarios.md)\n"
    "  --dump           print the scene tree, settings and static fields as JSON at the end\n"
    "  --assets DIR     the asset folder (default: $BUSGAME_ASSETS, else the build's assets/)\n"
    "  --scene NAME     start in this scene (name, alias or build index) instead of build index 0\n"
    "  --frames N       run N frames of 1/60 s after start-up, before the scenario\n"
    "  --help           print this text\n"
    "Exit status: 0 when every check passed, 1 when one failed, 2 on a usage, data or script error.\n";

// The text must be used up entirely: from_chars stops at the first character it cannot use, so
// "12x" leaves p short of end and is refused, as are "", "-5" and a number too large for 64 bits.
// `out` can already be changed when the result is false, as it is for "-5".
bool wholeNumber(const std::string& s, std::int64_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty() && out >= 0;
}

// False, with the message in `why`, on an unknown option or a missing value.
bool parseOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& why) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument as the value and moves i past it, so that the loop does not
        // read it again as an option. The value is taken as it stands, even when it begins with
        // dashes.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                why = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // The argument that selects this mode can still be in the list, at any position, so it is
        // passed over instead of being refused as unknown.
        if (a == "--headless") continue;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--scenario") {
            if (!value(o.scenarioFile)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--scene") {
            if (!value(o.startScene)) return false;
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
    return true;
}

// Binary mode hands the bytes to the parser as stored, line ends included. An empty file gives an
// empty text and true.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

// Text that is a number from end to end is a build index, anything else a scene name: "3" opens
// index 3, while "3rd" stops the conversion before the end and goes to loadNow. So does a number
// that does not fit an int.
bool openStartScene(engine::World& world, const std::string& scene) {
    if (scene.empty()) return world.loadIndexNow(0);
    int index = 0;
    const char* end = scene.data() + scene.size();
    auto [p, ec] = std::from_chars(scene.data(), end, index);
    if (ec == std::errc() && p == end) return world.loadIndexNow(index);
    return world.loadNow(scene);
}

}  // namespace

int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HeadlessOptions options;
    std::string why;
    if (!parseOptions(args, options, why)) {
        err << "busgame --headless: " << why << "\n" << kUsage;
        return kError;
    }
    // Looked at only once every argument has parsed, so an unknown option beside --help still ends
    // with status 2.
    if (options.help) {
        out << kUsage;
        return 0;
    }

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
    // These frames pass before the script's first step: with --frames 60 the scenario begins on a
    // scene that has already run for one second.
    for (std::int64_t i = 0; i < options.frames; ++i) world.frame(ScenarioRunner::kDefaultFrame);
    int status = 0;
    // Without a scenario no check can fail and the status stays 0. A failed check does not skip
    // the dump below, which then shows the state that failed.
    if (!options.scenarioFile.empty()) status = runner.run(script).failed > 0 ? kFailed : 0;
    if (options.dump) out << dumpState(world).dump(2) << "\n";
    return status;
}

// Starts at 1 because argv[0] holds the program's name.
int runHeadless(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runHeadless(args, std::cout, std::cerr);
}

}  // namespace tools
