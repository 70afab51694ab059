#pragma once

// The desktop game's command line.
#include <optional>
#include <string>
#include <vector>

#include "frontend/RenderSettings.h"

namespace frontend {

// What a script does at `at` seconds, in window pixels: presses a key (down
// then, up one frame later), drags with the right mouse button by x, y, or
// clicks the left button at x, y (released one frame later), or holds it
// down at x, y and drags it to toX, toY a frame later, not letting go.
struct ScriptedInput {
    enum class Kind { Key, Look, Click, Hold };
    Kind kind = Kind::Key;
    double at = 0.0;
    std::string key;  // as SDL names it: "Escape", "C", "Return"
    int x = 0, y = 0;
    int toX = 0, toY = 0;
};

// A picture of the window written to `file` once the run's clock reaches `at`.
struct Screenshot {
    double at = 0.0;
    std::string file;
};

struct Options {
    std::string program = "busgame";       // how the game was started, for the commands it suggests
    std::optional<std::string> sceneFile;  // --scene-file PATH: open this scene instead of build index 0
    std::optional<std::string> scene;      // --scene NAME: a scene of the build by name, alias or index
    std::optional<int> level;              // --level N: bus level N as its menu button starts it
    int bus = 0;                           // --bus K, with --level
    std::optional<int> freeLevel;          // --free-level N: free-drive level N
    bool autoplay = false;                 // --autoplay, with --level or --free-level: the autopilot drives
    // --keypilot bus:N or free:N: from the first screen, the autopilot plays through the keys and mouse
    std::optional<std::string> keyPilot;
    std::string endScreenshot;          // --end-screenshot FILE, with --keypilot
    std::optional<std::string> replay;  // --replay FILE: play a kept run again
    bool fixedStep = false;             // --fixed-step: every frame is 1/60 s of game time
    // --screenshot-at SECONDS FILE, any number of times; in time order
    std::vector<Screenshot> screenshots;
    std::optional<double> quitAfter;  // --quit-after SECONDS
    // --key-at SECONDS KEY, --look-at SECONDS DX DY, --click-at SECONDS X Y and
    // --hold-at SECONDS X Y X2 Y2, any number of times; in time order
    std::vector<ScriptedInput> inputs;
    bool showAdPlaceholders = false;   // --show-ad-placeholders: something where each ad would be
    bool benchRender = false;          // --bench-render
    int benchFrames = 600;             // --bench-frames N
    bool gles = false;                 // --gles: draw through OpenGL ES 3.0, as phones do
    bool verbose = false;              // --verbose: every development log line on the terminal too
    std::optional<int> width, height;  // --size WxH, for this run only
    std::optional<Quality> quality;    // --quality low|medium|high, for this run only
    bool help = false;

    // A script is driving the run: no pause when the window loses focus.
    bool scripted() const {
        return !screenshots.empty() || quitAfter || benchRender || autoplay || keyPilot || fixedStep ||
               !inputs.empty();
    }
};

// False with the reason in `error` on an unknown or malformed argument.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage();

}  // namespace frontend
