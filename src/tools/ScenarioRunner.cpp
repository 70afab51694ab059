/*
 * Runs a parsed scenario against the live game and reports what failed. run hands each command in
 * turn to execute, which answers with an empty string for success or with the reason for a
 * failure; an exception is turned into such a reason too. The game is stepped only by the frames
 * and wait commands, so input queued by key or action waits for one of them. The queued input, the
 * frame length and the autopilot live in the runner and carry over from one command to the next.
 */
#include "tools/ScenarioRunner.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <ostream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Widgets.h"
#include "game/App.h"
#include "tools/StateDump.h"

namespace tools {
namespace {

using nlohmann::json;

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

// JSON's form keeps digits that a fixed six decimals would cut: 0.0000001 shows as 1e-07 and not
// as 0.000000.
std::string number(double v) {
    json j = v;
    return j.dump();
}

// The margin is fixed up to 1 and grows with the expected value beyond it: 0.000001 for 0.5, but
// 0.001 for 1000. It is needed because the time scale and the volume are set as floats, and 0.1 as
// a float is about 0.1000000015.
bool near(double got, double want) {
    return std::fabs(got - want) <= 1e-6 * std::fmax(1.0, std::fabs(want));
}

// Tells a build index from a scene name: 3 is an index, 3b a name. The number may have been
// written to index even when the result is false, so it must not be used then.
bool buildIndex(const std::string& s, int& index) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, index);
    return ec == std::errc() && p == end && !s.empty();
}

// Numbers compare by value, floats within rounding; everything else exactly.
bool sameValue(const json& got, const json& want) {
    // One float is enough to compare with the margin, so 1 matches 1.0; two integers must be
    // equal. A number never matches a string, so an expected "5" in quotes fails against the
    // number 5.
    if (got.is_number() && want.is_number()) {
        if (got.is_number_float() || want.is_number_float())
            return near(got.get<double>(), want.get<double>());
        return got.get<long long>() == want.get<long long>();
    }
    return got == want;
}

// The argument as the operation takes it; false, with the reason, when it does not fit.
bool convertArg(const Command& c, engine::ArgType want, engine::Arg& out, std::string& why) {
    const std::string& t = c.arg.text;
    const std::string op = c.className + "." + c.member;
    if (want == engine::ArgType::None) {
        if (!c.hasArg) return true;
        why = op + " takes no argument, the script passes " + quote(t);
        return false;
    }
    // Type and argument are matched before anything is called, so an operation never runs with a
    // missing or unfit argument.
    if (!c.hasArg) {
        why = op + " takes " + std::string(engine::argTypeName(want)) + ", the script passes nothing";
        return false;
    }
    const char* end = t.data() + t.size();
    switch (want) {
        case engine::ArgType::Int: {
            int v = 0;
            auto [p, ec] = std::from_chars(t.data(), end, v);
            // Quoted words are text and do not fit a number. A bare 5.0 is refused here as well,
            // since .0 is left unread, while the float case takes a bare 5.
            if (!c.arg.quoted && ec == std::errc() && p == end && !t.empty()) {
                out = v;
                return true;
            }
            break;
        }
        case engine::ArgType::Float: {
            float v = 0.0f;
            auto [p, ec] = std::from_chars(t.data(), end, v);
            // from_chars reads inf and nan as floats; isfinite keeps them from reaching the
            // operation.
            if (!c.arg.quoted && ec == std::errc() && p == end && !t.empty() && std::isfinite(v)) {
                out = v;
                return true;
            }
            break;
        }
        case engine::ArgType::Bool:
            if (!c.arg.quoted && (t == "true" || t == "false")) {
                out = t == "true";
                return true;
            }
            break;
        case engine::ArgType::String:
            // Text is taken as written, quoted or bare, so a bare 5 arrives as a string.
            out = t;
            return true;
        // Already answered above the switch, so this case is not reached.
        case engine::ArgType::None:
            break;
    }
    why = op + " takes " + std::string(engine::argTypeName(want)) + ", the script passes " + quote(t);
    return false;
}

// The first match in the object's own order wins, so a second component of the same class cannot
// be reached by name. The object keeps ownership of the result.
engine::Component* componentNamed(const engine::SceneObject& o, const std::string& cls) {
    for (const auto& c : o.components())
        if (c->className() == cls) return c.get();
    return nullptr;
}

}  // namespace

ScenarioRunner::ScenarioRunner(game::App& app, std::ostream& out)
    : app_(app), world_(app.world()), out_(out) {}

// A failure does not stop the run; later commands still execute, so a single early fault can bring
// on several more. The first one reported is the one to look at first.
ScenarioResult ScenarioRunner::run(const Script& script) {
    ScenarioResult r;
    for (const Command& c : script.commands) {
        std::string why;
        try {
            why = execute(c);
        } catch (const std::exception& e) {
            why = std::string("the command failed: ") + e.what();
        }
        // Commands that counts() turns down are silent when they succeed, but a reason from one of
        // them, such as an exception during frames, still adds to failed. `frames 10` followed by
        // a true expect gives 1 passed, 0 failed.
        if (!counts(c) && why.empty()) continue;
        if (why.empty()) {
            ++r.passed;
            continue;
        }
        ++r.failed;
        r.failures.push_back(script.where(c.line) + ": " + why);
        // Written at once rather than at the end, so that it stands in order with the dumps, which
        // go to the same stream.
        out_ << r.failures.back() << '\n';
    }
    out_ << r.passed << " passed, " << r.failed << " failed\n";
    out_.flush();
    return r;
}

// Says whether success adds to the passed total. Besides the expect commands, load, press, place,
// call and set static count, as each fails when the thing it names is not there. A new kind counts
// until it is listed here.
bool ScenarioRunner::counts(const Command& c) const {
    switch (c.kind) {
        case CommandKind::Frames:
        case CommandKind::Wait:
        case CommandKind::Frame:
        case CommandKind::Key:
        case CommandKind::Action:
        case CommandKind::SetPref:
        case CommandKind::SetTimeScale:
        case CommandKind::SetVolume:
        case CommandKind::SetPause:
        case CommandKind::Dump:
        case CommandKind::Autopilot:
            return false;
        default:
            return true;
    }
}

void ScenarioRunner::runFrames(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        // The pilot writes its input before the step so that this frame acts on it. Presses are
        // spent after the step, so those queued by earlier commands are still there for the first
        // frame.
        if (pilot_) pilot_->drive(input_);
        app_.step(input_, frameSeconds_);
        input_.spendPresses();
    }
}

// The reason comes back without file and line, which run puts in front.
std::string ScenarioRunner::execute(const Command& c) {
    switch (c.kind) {
        case CommandKind::Load:
            return load(c.subject);
        case CommandKind::Frames:
            runFrames(c.count);
            return {};
        case CommandKind::Wait: {
            // Whole frames covering the time, counted in the nanoseconds the world keeps time in.
            const std::int64_t frame = engine::World::toNs(frameSeconds_);
            // Adding frame - 1 rounds the division up: a wait of 0.05 s with frames of 0.02 s runs
            // 3 frames, 0.04 s runs 2, and 0 runs none.
            runFrames((engine::World::toNs(c.number) + frame - 1) / frame);
            return {};
        }
        case CommandKind::Frame:
            frameSeconds_ = c.number;
            return {};
        case CommandKind::Press:
            return press(c.subject);
        case CommandKind::Place: {
            // Moves the object as the game would; physics takes a moved body from there.
            engine::SceneObject* o = world_.scene().find(c.subject);
            if (!o) return "no object " + c.subject;
            o->setPosition({static_cast<float>(c.position[0]), static_cast<float>(c.position[1]),
                            static_cast<float>(c.position[2])});
            return {};
        }
        case CommandKind::Call:
            return call(c);
        case CommandKind::Key:
            input_.pressKey(c.key);
            return {};
        case CommandKind::Action:
            input_.press(c.action);
            return {};
        case CommandKind::SetPref:
            world_.prefs().setInt(c.subject, c.intValue);
            return {};
        case CommandKind::SetStatic: {
            const engine::StaticInfo* s = engine::Registry::instance().findStatic(c.subject);
            if (!s) return "no static field " + c.subject;
            // run would catch this too, but its message would not name the field or the value that
            // was refused.
            try {
                s->set(c.value);
            } catch (const std::exception& e) {
                return c.subject + " cannot take " + c.value.dump() + ": " + e.what();
            }
            return {};
        }
        case CommandKind::SetTimeScale:
            world_.setTimeScale(static_cast<float>(c.number));
            return {};
        case CommandKind::SetVolume:
            world_.setListenerVolume(static_cast<float>(c.number));
            return {};
        case CommandKind::SetPause:
            world_.setListenerPause(c.boolValue);
            return {};
        case CommandKind::ExpectPref: {
            // An absent key is compared by what getInt gives for it and not failed outright; the
            // "(absent)" in the message tells it from a stored value.
            const int got = world_.prefs().getInt(c.subject);
            if (got == c.intValue) return {};
            return "preference " + quote(c.subject) + " is " + std::to_string(got) +
                   (world_.prefs().hasKey(c.subject) ? "" : " (absent)") + ", expected " +
                   std::to_string(c.intValue);
        }
        case CommandKind::ExpectPrefAbsent:
            if (!world_.prefs().hasKey(c.subject)) return {};
            return "preference " + quote(c.subject) + " is present (" +
                   std::to_string(world_.prefs().getInt(c.subject)) + "), expected it absent";
        case CommandKind::ExpectStatic: {
            const engine::StaticInfo* s = engine::Registry::instance().findStatic(c.subject);
            if (!s) return "no static field " + c.subject;
            const json got = s->get();
            if (sameValue(got, c.value)) return {};
            return c.subject + " is " + got.dump() + ", expected " + c.value.dump();
        }
        case CommandKind::ExpectActive:
        case CommandKind::ExpectInactive: {
            std::string why;
            engine::SceneObject* o = object(c.subject, why);
            if (!o) return why;
            const bool want = c.kind == CommandKind::ExpectActive;
            if (o->activeInHierarchy() == want) return {};
            // The object's own switch is on, so the cause lies higher up; saying so spares the
            // reader a search in the wrong object.
            if (want && o->activeSelf()) return c.subject + " is inactive: an ancestor is inactive";
            return c.subject + (want ? " is inactive" : " is active");
        }
        case CommandKind::ExpectText: {
            std::string why;
            engine::SceneObject* o = object(c.subject, why);
            if (!o) return why;
            const auto* t = o->getComponent<engine::Text>();
            if (!t) return c.subject + " has no Text";
            if (t->text == c.arg.text) return {};
            return "the text of " + c.subject + " is " + quote(t->text) + ", expected " + quote(c.arg.text);
        }
        case CommandKind::ExpectScene:
            return expectScene(c.subject);
        case CommandKind::ExpectTimeScale:
            if (near(world_.timeScale(), c.number)) return {};
            return "the time scale is " + number(world_.timeScale()) + ", expected " + number(c.number);
        case CommandKind::ExpectVolume:
            if (near(world_.listenerVolume(), c.number)) return {};
            return "the listener volume is " + number(world_.listenerVolume()) + ", expected " +
                   number(c.number);
        case CommandKind::ExpectPause:
            if (world_.listenerPaused() == c.boolValue) return {};
            return std::string("the listener is ") + (world_.listenerPaused() ? "paused" : "not paused") +
                   ", expected " + (c.boolValue ? "paused" : "not paused");
        case CommandKind::ExpectPlaying:
        case CommandKind::ExpectSilent: {
            std::string why;
            engine::SceneObject* o = object(c.subject, why);
            if (!o) return why;
            const auto* a = o->getComponent<engine::AudioSource>();
            if (!a) return c.subject + " has no AudioSource";
            const bool want = c.kind == CommandKind::ExpectPlaying;
            if (a->isPlaying() == want) return {};
            return "the AudioSource on " + c.subject + (want ? " is not playing" : " is playing");
        }
        case CommandKind::ExpectLog:
        case CommandKind::ExpectLogContains:
        case CommandKind::ExpectNoLog:
        case CommandKind::ExpectNoLogContains:
            return expectLog(c);
        case CommandKind::Dump:
            out_ << dumpState(world_).dump(2) << '\n';
            return {};
        case CommandKind::Autopilot:
            // Done for on as well as off: the input is released and the old pilot dropped, so
            // `autopilot on` given twice starts a new Autopilot instead of carrying on with the
            // old one.
            Autopilot::release(input_);
            pilot_.reset();
            if (c.boolValue) pilot_ = std::make_unique<Autopilot>(world_);
            return {};
    }
    return "unknown command";
}

// why is set exactly when the result is null, so callers can return it as their own reason.
engine::SceneObject* ScenarioRunner::object(const std::string& path, std::string& why) const {
    if (!world_.hasScene()) {
        why = "no scene is loaded";
        return nullptr;
    }
    engine::SceneObject* o = world_.scene().find(path);
    if (!o) why = "no object " + path + " in the scene " + quote(world_.scene().name());
    return o;
}

std::string ScenarioRunner::load(const std::string& scene) {
    // The length of the log before the load shows whether the load wrote anything. If it did, the
    // last line is given as the cause; if not, an older line would mislead and is left out.
    const std::size_t before = world_.log().lines().size();
    int index = 0;
    // A word that reads as a whole number is taken as an index, so a scene named 12 could not be
    // loaded by its name.
    const bool ok = buildIndex(scene, index) ? world_.loadIndexNow(index) : world_.loadNow(scene);
    if (ok) return {};
    const auto& lines = world_.log().lines();
    return "cannot load the scene " + scene + (lines.size() > before ? ": " + lines.back() : "");
}

std::string ScenarioRunner::press(const std::string& path) {
    std::string why;
    engine::SceneObject* o = object(path, why);
    if (!o) return why;
    // click() answers only true or false, so the known causes are tested first to put a name to
    // them. Whatever is left is reported as having done nothing.
    auto* b = o->getComponent<engine::Button>();
    if (!b) return path + " has no Button";
    if (!o->activeInHierarchy()) return "cannot press " + path + ": it is inactive";
    if (!b->enabled()) return "cannot press " + path + ": its Button is disabled";
    if (!b->interactable) return "cannot press " + path + ": its Button is not interactable";
    if (!b->click()) return "pressing " + path + " did nothing";
    return {};
}

// Looks the member up among the operations of the component's class first and then among its
// sequences, so an operation wins if both have the name. An operation has returned by the time
// this does; for a sequence, success means that it was started, not that it has finished.
std::string ScenarioRunner::call(const Command& c) {
    std::string why;
    engine::SceneObject* o = object(c.subject, why);
    if (!o) return why;
    engine::Component* target = componentNamed(*o, c.className);
    if (!target) return c.subject + " has no " + c.className;
    const engine::ClassInfo* info = target->classInfo();
    const std::string qualified = c.className + "." + c.member;
    // info may be null; both lookups then give null and the call ends in the last message.
    if (const engine::OperationInfo* op = info ? info->operation(c.member) : nullptr) {
        engine::Arg a;
        if (!convertArg(c, op->arg, a, why)) return why;
        // Called here rather than through the engine's guard, so that a failing operation fails the
        // check as well as being logged the way the game logs it.
        try {
            op->call(*target, a);
        } catch (const std::exception& e) {
            // Catching the exception here also skips the engine's own report, so it is made by
            // hand before the check fails.
            world_.reportFailure(*target, op->name, e.what());
            return qualified + " on " + c.subject + " failed: " + e.what();
        }
        return {};
    }
    if (const engine::SequenceInfo* seq = info ? info->sequence(c.member) : nullptr) {
        auto* b = dynamic_cast<engine::Behaviour*>(target);
        if (!b) return qualified + " is a sequence of a component that cannot run sequences";
        // Only sequences need an active object; the operation branch above makes no such test and
        // also runs on an inactive one.
        if (!o->activeInHierarchy())
            return "cannot start " + qualified + " on " + c.subject + ": it is inactive";
        engine::Arg a;
        if (!convertArg(c, seq->arg, a, why)) return why;
        b->start(seq->make(*target, a));
        return {};
    }
    return c.className + " has no operation or sequence " + c.member;
}

std::string ScenarioRunner::expectScene(const std::string& scene) const {
    if (!world_.hasScene()) return "no scene is loaded, expected " + scene;
    const engine::Scene& s = world_.scene();
    const std::string loaded = quote(s.name()) + " (build index " + std::to_string(s.buildIndex()) + ")";
    int index = 0;
    if (buildIndex(scene, index)) {
        if (s.buildIndex() == index) return {};
        return "the loaded scene is " + loaded + ", expected build index " + scene;
    }
    if (s.name() == scene) return {};
    // A word that is not the loaded scene's name may still be another name for it: it passes when
    // the build list finds an entry for it that carries the loaded name.
    const engine::BuildEntry* e = world_.buildList().byName(scene);
    if (e && e->name == s.name()) return {};
    return "the loaded scene is " + loaded + ", expected " + quote(scene);
}

std::string ScenarioRunner::expectLog(const Command& c) const {
    const auto& lines = world_.log().lines();
    const bool contains =
        c.kind == CommandKind::ExpectLogContains || c.kind == CommandKind::ExpectNoLogContains;
    const bool wanted = c.kind == CommandKind::ExpectLog || c.kind == CommandKind::ExpectLogContains;
    const std::string* found = nullptr;
    // The whole log is searched from its oldest line, not just what came since the last command. A
    // line written early therefore satisfies `expect log` later on, and makes `expect no log`
    // fail.
    for (const std::string& l : lines)
        if (contains ? l.find(c.subject) != std::string::npos : l == c.subject) {
            found = &l;
            break;
        }
    if (wanted && found) return {};
    if (!wanted && !found) return {};
    // found is set here, because the case without a match has returned just above.
    if (!wanted) return "the log has the line " + quote(*found);
    std::string why =
        contains ? "no log line contains " + quote(c.subject) : "no log line " + quote(c.subject);
    // The last few lines usually show what happened instead.
    const std::size_t show = 5;
    if (lines.empty()) return why + "; the log is empty";
    why += "; the last lines are:";
    // The size is tested before the subtraction because an unsigned difference would wrap round: 3
    // lines start at 0, and 12 lines start at 7 and show 7 to 11.
    for (std::size_t i = lines.size() > show ? lines.size() - show : 0; i < lines.size(); ++i)
        why += "\n    " + lines[i];
    return why;
}

}  // namespace tools
