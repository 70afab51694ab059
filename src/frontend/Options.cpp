/*
 * Turns the command line into an Options value and holds the help text. parseOptions walks the
 * arguments once, each option taking the values that follow it, then sorts the timed actions and
 * checks which options may stand together. Those checks wait until the end so that the order of
 * options on the line does not matter. The first problem ends the parse with false and a message
 * in `error`, and `out` may by then be partly filled, so a caller should use it only after true.
 */
#include "frontend/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "frontend/KeyPilot.h"
#include "game/LevelStart.h"

namespace frontend {
namespace {

// Accepts a finite number of seconds from 0 up that fills the whole text. std::stod stops at the
// first character it cannot use, so "3s" is caught by comparing `used` with the length; it also
// reads "inf" and "nan", hence the finite check. Text without a number, or one too large for a
// double, makes it throw, which becomes false.
bool parseSeconds(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0.0;
    } catch (const std::exception&) {
        return false;
    }
}

// Accepts a whole decimal number and nothing around it: "12" and "-12" pass, while "", "+12", "
// 12" and "12px" fail, as does a number too large for an int. With "12px" `out` is set to 12
// although the result is false, so callers must look at the result first.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// The ranges and the default frame count are written out by hand here, while parseOptions takes
// its level and bus limits from the game's constants; a change to either needs the other looked
// at.
const char* usage() {
    return "usage: busgame [options]\n"
           "  --scene-file PATH          open a scene file instead of the first scene of the build\n"
           "  --scene NAME               open a scene of the build by name, alias or index\n"
           "  --level N [--bus K]        play bus level N (1 to 20) with bus K (0 to 5)\n"
           "  --free-level N             play free-drive level N (1 to 12)\n"
           "  --autoplay                 with --level or --free-level: the autopilot drives the level\n"
           "  --keypilot bus:N|free:N    play bus level N or free-drive level N from the first screen\n"
           "                             with the autopilot at the keys and mouse: it clicks through\n"
           "                             the menus and drives with the bound keys; the game quits a\n"
           "                             second after the level-complete panel shows (status 0) or\n"
           "                             the run fails (status 1)\n"
           "  --end-screenshot FILE      with --keypilot: write a PNG of the window as it quits\n"
           "  --replay FILE              play a run kept in FILE again (its replay bar shows)\n"
           "  --fixed-step               every frame is 1/60 s of game time, and the seconds of\n"
           "                             --screenshot-at and --quit-after are game seconds\n"
           "  --screenshot-at SECONDS FILE  write a PNG of the window after SECONDS; may be given more\n"
           "                             than once, each time with its own file\n"
           "  --quit-after SECONDS       quit after SECONDS\n"
           "  --key-at SECONDS KEY       press KEY (as SDL names it: Escape, C, Return) after SECONDS;\n"
           "                             may be given more than once\n"
           "  --look-at SECONDS DX DY    drag with the right mouse button by DX, DY pixels after SECONDS\n"
           "  --click-at SECONDS X Y     click the left mouse button at window pixel X, Y after SECONDS\n"
           "  --hold-at SECONDS X Y X2 Y2  press the left button at X, Y after SECONDS, move it to X2, Y2\n"
           "                             a frame later and hold it there\n"
           "  --show-ad-placeholders     show a placeholder where each advertisement would be (the\n"
           "                             game has no ad network, so by default none shows)\n"
           "  --bench-render             draw frames as fast as possible and print frame times\n"
           "                             (with --autoplay, along the level's route)\n"
           "  --bench-frames N           how many frames the benchmark draws (600)\n"
           "  --size WxH                 window size for this run\n"
           "  --quality LEVEL            low, medium or high for this run, whatever the settings say\n"
           "  --gles                     draw through OpenGL ES 3.0\n"
           "  --verbose                  every development log line on the terminal, not only warnings and "
           "errors\n"
           "  --headless --help          the tools that run without a window\n"
           "keys: arrows or WASD drive, Space handbrake, Esc pause or back (or closes an ad),\n"
           "      C camera view, F10 settings, F11 fullscreen, F12 screenshot\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    bool busGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` on to the next argument and returns a pointer to it, or sets the error and
        // returns null at the end of the line. It takes that argument whatever it looks like: in
        // "--scene-file --level 3" the file is "--level", and "3" is then refused as an unknown
        // option.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a mistake elsewhere on the line still gives an error
            // instead of the help.
            out.help = true;
        } else if (a == "--scene-file") {
            const std::string* v = value("a file");
            if (!v) return false;
            out.sceneFile = *v;
        } else if (a == "--screenshot-at") {
            const std::string* secs = value("seconds and a file");
            if (!secs) return false;
            double s = 0;
            if (!parseSeconds(*secs, s)) {
                error = "--screenshot-at: \"" + *secs + "\" is not a number of seconds";
                return false;
            }
            const std::string* file = value("a file after the seconds");
            if (!file) return false;
            // Each use adds an entry, unlike --quit-after and the other single-valued options,
            // where the last one given wins.
            out.screenshots.push_back({s, *file});
        } else if (a == "--quit-after") {
            const std::string* secs = value("seconds");
            if (!secs) return false;
            double s = 0;
            if (!parseSeconds(*secs, s)) {
                error = "--quit-after: \"" + *secs + "\" is not a number of seconds";
                return false;
            }
            out.quitAfter = s;
        } else if (a == "--key-at" || a == "--look-at" || a == "--click-at" || a == "--hold-at") {
            ScriptedInput input;
            // The four timed inputs share one branch because each starts with seconds; only what
            // follows differs: a key name, two numbers or, for a hold, four.
            input.kind = a == "--key-at"    ? ScriptedInput::Kind::Key
                         : a == "--look-at" ? ScriptedInput::Kind::Look
                         : a == "--hold-at" ? ScriptedInput::Kind::Hold
                                            : ScriptedInput::Kind::Click;
            const bool key = input.kind == ScriptedInput::Kind::Key;
            const std::string* secs = value(key ? "seconds and a key" : "seconds and two numbers of pixels");
            if (!secs) return false;
            if (!parseSeconds(*secs, input.at)) {
                error = a + ": \"" + *secs + "\" is not a number of seconds";
                return false;
            }
            if (key) {
                const std::string* name = value("a key after the seconds");
                if (!name) return false;
                if (name->empty()) {
                    error = a + " needs a key name after the seconds";
                    return false;
                }
                input.key = *name;
            } else {
                // The pointers lead into the local `input`, in the order the numbers stand on the
                // command line, and are used up before it is moved into the list. "--hold-at 2 10
                // 20 30 40" thus fills x, y, toX and toY with 10, 20, 30 and 40.
                std::vector<int*> into = {&input.x, &input.y};
                if (input.kind == ScriptedInput::Kind::Hold)
                    into.insert(into.end(), {&input.toX, &input.toY});
                for (int* n : into) {
                    const std::string* v = value(input.kind == ScriptedInput::Kind::Hold
                                                     ? "four numbers of pixels after the seconds"
                                                     : "two numbers of pixels after the seconds");
                    if (!v) return false;
                    // Negative numbers pass, since a drag may go either way: "--look-at 1 -200 0"
                    // is valid, while 20000 is beyond the limit and refused.
                    if (!parseInt(*v, *n) || std::abs(*n) > 16384) {
                        error = a + ": \"" + *v + "\" is not a number of pixels";
                        return false;
                    }
                }
            }
            out.inputs.push_back(std::move(input));
        } else if (a == "--show-ad-placeholders") {
            out.showAdPlaceholders = true;
        } else if (a == "--bench-render") {
            out.benchRender = true;
        } else if (a == "--bench-frames") {
            const std::string* v = value("a number of frames");
            if (!v) return false;
            // The number goes straight into the options, so zero or a negative one is already
            // stored when it is refused.
            if (!parseInt(*v, out.benchFrames) || out.benchFrames < 1) {
                error = "--bench-frames: \"" + *v + "\" is not a positive whole number";
                return false;
            }
        } else if (a == "--quality") {
            const std::string* v = value("low, medium or high");
            if (!v) return false;
            const std::pair<const char*, Quality> levels[] = {
                {"low", Quality::Low}, {"medium", Quality::Medium}, {"high", Quality::High}};
            // The match is exact and case matters: "High" is refused.
            const auto* it = std::find_if(std::begin(levels), std::end(levels),
                                          [&](const auto& l) { return *v == l.first; });
            if (it == std::end(levels)) {
                error = "--quality: \"" + *v + "\" is not low, medium or high";
                return false;
            }
            out.quality = it->second;
        } else if (a == "--size") {
            const std::string* v = value("a size such as 1280x720");
            if (!v) return false;
            const auto x = v->find('x');
            int w = 0, h = 0;
            // The text is split at the first lower-case x, and both halves must be whole numbers
            // from 64 to 16384. "1280x720" gives 1280 and 720; "800x600x2" fails because its
            // second half is "600x2". The two locals keep the options unchanged unless both halves
            // are good.
            if (x == std::string::npos || !parseInt(v->substr(0, x), w) || !parseInt(v->substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size: \"" + *v + "\" is not a size such as 1280x720";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (a == "--gles") {
            out.gles = true;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name or build index");
            if (!v) return false;
            if (v->empty()) {
                error = "--scene needs a scene name or build index";
                return false;
            }
            // Name, alias and index are all kept as text here; telling them apart is left to
            // whoever opens the scene.
            out.scene = *v;
        } else if (a == "--level" || a == "--bus" || a == "--free-level") {
            const bool bus = a == "--bus";
            // Buses count from 0 and levels from 1, and both ends of the range are allowed. The
            // same bounds go into the error message, so the two cannot disagree.
            const int low = bus ? 0 : 1;
            const int high = bus ? game::kBuses : a == "--level" ? game::kBusLevels : game::kFreeDriveLevels;
            const std::string* v = value("a number");
            if (!v) return false;
            int n = 0;
            if (!parseInt(*v, n) || n < low || n > high) {
                error = a + ": \"" + *v + "\" is not a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high);
                return false;
            }
            if (bus) {
                out.bus = n;
                // Remembered apart from the number, as 0 is a valid bus, and checked after the
                // loop because --level may come later on the line.
                busGiven = true;
            } else if (a == "--level") {
                out.level = n;
            } else {
                out.freeLevel = n;
            }
        } else if (a == "--keypilot") {
            const std::string* v = value("bus:N or free:N");
            if (!v) return false;
            // The plan is parsed here only to refuse a bad one at once, with its reason passed
            // through `error`; the options keep the text itself.
            if (!parsePilotPlan(*v, error)) return false;
            out.keyPilot = *v;
        } else if (a == "--replay") {
            const std::string* v = value("a file");
            if (!v) return false;
            out.replay = *v;
        } else if (a == "--end-screenshot") {
            const std::string* v = value("a file");
            if (!v) return false;
            out.endScreenshot = *v;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--fixed-step") {
            out.fixedStep = true;
        } else {
            // An argument without dashes ends here too, as no option stands for a bare file or
            // scene name.
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // Actions may be given in any order and are put in order of time. The sort is stable, so those
    // at the same second keep their order on the command line: "--key-at 2 C --key-at 2 Return"
    // presses C before Return.
    std::stable_sort(out.inputs.begin(), out.inputs.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.at < b.at; });
    std::stable_sort(out.screenshots.begin(), out.screenshots.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.at < b.at; });
    // Counts the different ways to choose a start, not how often each was given: "--level 3
    // --level 4" counts one and plays level 4, while "--level 3 --free-level 2" counts two and is
    // refused.
    const int starts =
        (out.sceneFile ? 1 : 0) + (out.scene ? 1 : 0) + (out.level ? 1 : 0) + (out.freeLevel ? 1 : 0);
    if (starts > 1) {
        error = "choose one of --scene-file, --scene, --level and --free-level";
        return false;
    }
    // The key pilot clicks its way through the menus, so a start that skips them, or the other
    // autopilot, would contradict it.
    if (out.keyPilot && (starts > 0 || out.autoplay)) {
        error =
            "--keypilot starts from the first screen: no --scene-file, --scene, --level, --free-level or "
            "--autoplay";
        return false;
    }
    // Comes after the key pilot's check, so a line with --keypilot, --replay and --level gets the
    // key pilot's message.
    if (out.replay && (starts > 0 || out.autoplay || out.keyPilot)) {
        error =
            "--replay plays the run as it was: no --scene-file, --scene, --level, --free-level, --autoplay "
            "or "
            "--keypilot";
        return false;
    }
    if (!out.endScreenshot.empty() && !out.keyPilot) {
        error = "--end-screenshot needs --keypilot";
        return false;
    }
    // Only the two level options will do: --autoplay with --scene is refused even if that scene is
    // a level.
    if (out.autoplay && !out.level && !out.freeLevel) {
        error = "--autoplay needs --level or --free-level";
        return false;
    }
    // A bus belongs to a bus level, so --bus with --free-level is refused as well.
    if (busGiven && !out.level) {
        error = "--bus needs --level";
        return false;
    }
    return true;
}

}  // namespace frontend
