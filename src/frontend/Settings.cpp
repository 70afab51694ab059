/*
 * Turns the player's settings into JSON text and back, and keeps the file that holds them in step
 * with what is in memory. Parsing starts from the defaults and lets each good key replace one,
 * while bad keys add to a list of problems; an empty list is what marks the file as good. Loading
 * fills `known_`, the baseline that later saves are compared with. A damaged file found on loading
 * stays in place until `folderHeld(true)` moves it aside and writes a new one. Saving rereads the
 * file, merges three ways against `known_`, and needs `folderHeld(true)` beforehand unless nothing
 * changed.
 */
#include "frontend/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/camera/CameraRig.h"
#include "engine/services/JsonInput.h"
#include "game/GameServices.h"
#include "platform/Files.h"

namespace frontend {

using json = nlohmann::json;
namespace fs = std::filesystem;

// An empty path from the game becomes `nullopt`, so a caller can't mistake it for the current
// folder.
std::optional<std::string> dataFolderFromEnvironment() {
    const std::filesystem::path folder = game::dataFolder();
    if (folder.empty()) return std::nullopt;
    return folder.string();
}

// No value is a setting in its own right here, written as "auto".
const char* qualityName(const std::optional<Quality>& q) {
    if (!q) return "auto";
    switch (*q) {
        case Quality::Low:
            return "low";
        case Quality::Medium:
            return "medium";
        case Quality::High:
            return "high";
    }
    // Reached only by a value outside the enumerators, which is then saved as a name the loader
    // accepts.
    return "auto";
}

// The two optionals mean different things: an empty outer one is an unknown name, while a full
// outer one holding an empty inner one is "auto". Callers must test the outer before they read the
// inner. Names are compared with what `qualityName` gives, so a level added there must be added to
// this list too, or it will save but not load.
std::optional<std::optional<Quality>> qualityFromName(const std::string& name) {
    for (const std::optional<Quality> q : {std::optional<Quality>{}, std::optional{Quality::Low},
                                           std::optional{Quality::Medium}, std::optional{Quality::High}})
        if (name == qualityName(q)) return q;
    return std::nullopt;
}

const char* mapModeName(MapMode m) {
    switch (m) {
        case MapMode::HeadingUp:
            return "heading up";
        case MapMode::Off:
            return "off";
        // Shares the return below with any value outside the enumerators, so both are named "north
        // up".
        case MapMode::NorthUp:
            break;
    }
    return "north up";
}

// The reverse of `mapModeName`, found by trying each mode's name. Case and spacing must match
// exactly.
std::optional<MapMode> mapModeFromName(const std::string& name) {
    for (const MapMode m : {MapMode::NorthUp, MapMode::HeadingUp, MapMode::Off})
        if (name == mapModeName(m)) return m;
    return std::nullopt;
}

namespace {

// Joins problems into one line, as in "first; second", since they end up in a single message.
void note(std::string& problems, const std::string& line) {
    if (!problems.empty()) problems += "; ";
    problems += line;
}

// An absent key is no problem and leaves the default standing, so files that lack a newer setting
// still read as good. `take` must check before it stores: when it returns false the setting keeps
// its default and the value found is quoted in the problem.
template <class F>
void readKey(const json& j, const char* key, std::string& problems, const char* expected, F&& take) {
    if (!j.contains(key)) return;
    if (!take(j[key]))
        note(problems, std::string("\"") + key + "\" must be " + expected + ", found " + j[key].dump());
}

}  // namespace

// Returns usable settings whatever the text holds. Text that isn't JSON, or isn't an object, gives
// plain defaults and a problem; a single bad key costs that key alone. Keys not asked for below
// are passed over without a problem.
Settings parseSettings(const std::string& text, std::string& problems) {
    Settings s;
    json j;
    std::string error;
    if (!engine::parseJson(text, engine::kSaveJson.maxDepth, j, error)) {
        note(problems, error);
        return s;
    }
    if (!j.is_object()) {
        note(problems, "the settings must be a JSON object");
        return s;
    }
    // Makes the reader for one side of the window, bound to the member it fills, so width and
    // height share the same checks.
    auto side = [&](int& into) {
        return [&into](const json& v) {
            // Checked at full width first: narrowed, 4294967616 would read as 320.
            if (!v.is_number_integer()) return false;
            // The parser holds non-negative whole numbers as unsigned 64-bit, so the upper limit
            // is tested in that type before the signed read below, which the largest of them would
            // not fit.
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t{kMaxWindowSide})
                return false;
            const std::int64_t n = v.get<std::int64_t>();
            if (n < kMinWindowSide || n > kMaxWindowSide) return false;
            into = static_cast<int>(n);
            return true;
        };
    };
    readKey(j, "width", problems, "a whole number from 320 to 16384", side(s.width));
    readKey(j, "height", problems, "a whole number from 320 to 16384", side(s.height));
    readKey(j, "fullscreen", problems, "true or false", [&](const json& v) {
        if (!v.is_boolean()) return false;
        s.fullscreen = v.get<bool>();
        return true;
    });
    readKey(j, "showFrameRate", problems, "true or false", [&](const json& v) {
        if (!v.is_boolean()) return false;
        s.showFrameRate = v.get<bool>();
        return true;
    });
    readKey(j, "frameRateCap", problems, "30 or 60", [&](const json& v) {
        // Whole numbers only: 60.0 is held as a floating-point number and is refused.
        if (!v.is_number_integer() || (v.get<std::int64_t>() != 30 && v.get<std::int64_t>() != 60))
            return false;
        s.frameRateCap = v.get<int>();
        return true;
    });
    readKey(j, "quality", problems, "one of \"auto\", \"low\", \"medium\", \"high\"", [&](const json& v) {
        if (!v.is_string()) return false;
        const auto q = qualityFromName(v.get<std::string>());
        if (!q) return false;
        // May store an empty value, which is how "auto" is held.
        s.quality = *q;
        return true;
    });
    readKey(j, "renderScale", problems, "a number from 0.5 to 1", [&](const json& v) {
        // The range is tested before rounding, so 0.496 is refused although it would round to 0.5,
        // and 0.756 is taken and becomes 0.76.
        if (!v.is_number() || !(v.get<double>() >= 0.5 && v.get<double>() <= 1.0)) return false;
        // In hundredths, as the file is written, so that what loads saves unchanged.
        s.renderScale = static_cast<float>(std::round(v.get<double>() * 100.0) / 100.0);
        return true;
    });
    readKey(j, "masterVolume", problems, "a number from 0 to 1", [&](const json& v) {
        if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0)) return false;
        s.masterVolume = v.get<float>();
        return true;
    });
    readKey(j, "cameraView", problems, "one of \"follow\", \"chase\", \"driver\", \"free look\"",
            [&](const json& v) {
                if (!v.is_string()) return false;
                const auto& views = engine::CameraRig::kViews;
                // Checked against the camera rig's own list of views, so a name it does not have
                // never gets into the settings from the file.
                if (std::find(views.begin(), views.end(), v.get<std::string>()) == views.end()) return false;
                s.cameraView = v.get<std::string>();
                return true;
            });
    readKey(j, "speedUnit", problems, "\"km/h\" or \"mph\"", [&](const json& v) {
        if (!v.is_string() || (v != "km/h" && v != "mph")) return false;
        s.mph = v == "mph";
        return true;
    });
    readKey(j, "touchSteering", problems, "one of \"buttons\", \"wheel\", \"tilt\"", [&](const json& v) {
        if (!v.is_string()) return false;
        const auto steering = steeringFromName(v.get<std::string>());
        if (!steering) return false;
        s.touchSteering = *steering;
        return true;
    });
    readKey(j, "tiltSensitivity", problems, "a number from 0.5 to 2", [&](const json& v) {
        if (!v.is_number() ||
            !(v.get<double>() >= kMinTiltSensitivity && v.get<double>() <= kMaxTiltSensitivity))
            return false;
        // Kept in hundredths for the same reason as the render scale.
        s.tiltSensitivity = static_cast<float>(std::round(v.get<double>() * 100.0) / 100.0);
        return true;
    });
    readKey(j, "minimap", problems, "one of \"north up\", \"heading up\", \"off\"", [&](const json& v) {
        if (!v.is_string()) return false;
        const auto m = mapModeFromName(v.get<std::string>());
        if (!m) return false;
        s.map = *m;
        return true;
    });
    readKey(j, "routeLine", problems, "true or false", [&](const json& v) {
        if (!v.is_boolean()) return false;
        s.routeLine = v.get<bool>();
        return true;
    });
    readKey(j, "ghost", problems, "true or false", [&](const json& v) {
        if (!v.is_boolean()) return false;
        s.ghost = v.get<bool>();
        return true;
    });
    readKey(j, "keys", problems, "an object of action names and key lists", [&](const json& v) {
        if (!v.is_object()) return false;
        // Worked on as a copy that starts from the defaults: actions the file leaves out keep
        // their default keys, and nothing reaches `s` until the whole set has passed.
        KeyBindings bindings = s.bindings;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const auto action = actionFromName(it.key());
            if (!action) {
                // Problems inside the object are noted here with the action's name, and the reader
                // still returns true so that `readKey` does not add its general message on top.
                // The file counts as damaged all the same, as the list is no longer empty.
                note(problems, "\"keys\": no action named \"" + it.key() + "\"");
                continue;
            }
            std::vector<std::string> keys;
            // An empty list is refused like a wrong type, and one bad name rejects the action's
            // whole list; names gathered before it are dropped.
            bool good = it->is_array() && !it->empty() && it->size() <= KeyBindings::kMaxKeysPerAction;
            if (good)
                for (const json& k : *it) {
                    good = good && k.is_string() && isKeyName(k.get<std::string>());
                    if (good) keys.push_back(k.get<std::string>());
                }
            if (!good) {
                note(problems, "\"keys\".\"" + it.key() +
                                   "\" must be a list of one or two key names, found " + it->dump() +
                                   "; its default keys are used");
                continue;
            }
            bindings.set(*action, std::move(keys));
        }
        // Taken whole or not at all: an action left without a key could not be played.
        if (const auto bare = bindings.unbound()) {
            note(problems, "\"keys\": \"" + std::string(actionName(*bare)) +
                               "\" would be left without a key; the default keys are used");
            return true;
        }
        s.bindings = std::move(bindings);
        return true;
    });
    return s;
}

// Writes values that `parseSettings` takes back, pulling numbers into its ranges first, since
// settings changed in memory have not been through its checks.
std::string formatSettings(const Settings& s) {
    json keys = json::object();
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        keys[std::string(actionName(a))] = s.bindings.keys(a);
    }
    // Rounded so that the file reads 0.8, not 0.800000011920929.
    const float clamped = std::isnan(s.masterVolume) ? 1.0f : std::clamp(s.masterVolume, 0.0f, 1.0f);
    // Widened before rounding: 0.8f is 0.800000011920929 as a double, times 100 rounds to 80, and
    // 80 / 100 gives the double that prints as 0.8.
    const double volume = std::round(static_cast<double>(clamped) * 100.0) / 100.0;
    // A window dragged smaller than the loader takes comes back at the smallest size it does.
    const float scale = std::isnan(s.renderScale) ? 1.0f : std::clamp(s.renderScale, 0.5f, 1.0f);
    // NaN is caught first because `std::clamp` would hand it back, and the JSON library writes it
    // as null, which the loader refuses as not a number.
    const float tilt = std::isnan(s.tiltSensitivity)
                           ? 1.0f
                           : std::clamp(s.tiltSensitivity, kMinTiltSensitivity, kMaxTiltSensitivity);
    // The library sorts object keys by name, so the order here does not show in the file. Any
    // frame rate cap other than 30 is written as 60.
    const json j = {{"width", std::clamp(s.width, kMinWindowSide, kMaxWindowSide)},
                    {"height", std::clamp(s.height, kMinWindowSide, kMaxWindowSide)},
                    {"fullscreen", s.fullscreen},
                    {"masterVolume", volume},
                    {"showFrameRate", s.showFrameRate},
                    {"frameRateCap", s.frameRateCap == 30 ? 30 : 60},
                    {"quality", qualityName(s.quality)},
                    {"renderScale", std::round(static_cast<double>(scale) * 100.0) / 100.0},
                    {"cameraView", s.cameraView},
                    {"speedUnit", s.mph ? "mph" : "km/h"},
                    {"touchSteering", steeringName(s.touchSteering)},
                    {"tiltSensitivity", std::round(static_cast<double>(tilt) * 100.0) / 100.0},
                    {"minimap", mapModeName(s.map)},
                    {"routeLine", s.routeLine},
                    {"ghost", s.ghost},
                    {"keys", keys}};
    return j.dump(2) + "\n";
}

namespace {

// Every setting, one member at a time, so that what another copy saved is
// merged under what this one changed. A setting missing here is saved as
// this copy has it.
template <class F>
void eachSetting(F&& f) {
    // The members differ in type, so `f` must be generic. The key bindings count as one setting:
    // changing one action's key here keeps this copy's whole set over another's.
    f(&Settings::width);
    f(&Settings::height);
    f(&Settings::fullscreen);
    f(&Settings::masterVolume);
    f(&Settings::cameraView);
    f(&Settings::showFrameRate);
    f(&Settings::frameRateCap);
    f(&Settings::mph);
    f(&Settings::map);
    f(&Settings::routeLine);
    f(&Settings::ghost);
    f(&Settings::quality);
    f(&Settings::renderScale);
    f(&Settings::bindings);
    f(&Settings::touchSteering);
    f(&Settings::tiltSensitivity);
}

// `mine`, but for the settings it left as in `base`, which `theirs` gives.
Settings merged(const Settings& base, const Settings& mine, const Settings& theirs) {
    // With a base width of 1280, an unchanged 1280 here and 1600 in the file give 1600; had this
    // copy changed it to 1920, the result would be 1920 whatever the file says.
    Settings out = mine;
    eachSetting([&](auto member) {
        if (mine.*member == base.*member) out.*member = theirs.*member;
    });
    return out;
}

}  // namespace

// Sets `into` in every case, and the result tells the caller what may be done with the file:
// Refused means its contents could not be had, so it must not be replaced, while Damaged means it
// may be replaced once moved aside. `problems` must come in empty, as its emptiness decides
// between Good and Damaged.
SettingsFile::Read SettingsFile::read(Settings& into, std::string& problems) const {
    std::string text;
    switch (platform::readRegularFile(fs::path(path_), engine::kSaveJson.maxBytes, text, problems)) {
        case platform::ReadStatus::Missing:
            into = Settings{};
            return Read::Missing;
        case platform::ReadStatus::NotRegular:
        case platform::ReadStatus::Failed:
            into = Settings{};
            return Read::Refused;
        case platform::ReadStatus::TooLarge:
            into = Settings{};
            return Read::Damaged;
        case platform::ReadStatus::Ok:
            break;
    }
    into = parseSettings(text, problems);
    return problems.empty() ? Read::Good : Read::Damaged;
}

// A missing file is an ordinary first start and leaves `message` alone. With a damaged one, the
// keys that could be read are still used.
Settings SettingsFile::load(std::string& message) {
    std::string problems;
    switch (read(known_, problems)) {
        case Read::Good:
        case Read::Missing:
            break;
        case Read::Refused:
            message = path_ + ": " + problems;
            break;
        case Read::Damaged:
            // Remembered rather than acted on: the file is not touched until `folderHeld` says
            // this copy holds the data folder.
            damaged_ = problems;
            message = path_ + ": " + problems;
            break;
    }
    return known_;
}

// Sets `message` whether or not the move works, and returns true only when the file is out of the
// way.
bool SettingsFile::keepDamaged(const std::string& problems, std::string& message) const {
    // Kept for the player under a name no later damage reuses.
    fs::path movedTo;
    const std::string moveError = platform::moveAside(fs::path(path_), "damaged", movedTo);
    message = path_ + ": " + problems +
              (moveError.empty() ? " (the file was kept as " + movedTo.string() + ")" : " (" + moveError + ")");
    return moveError.empty();
}

// Without the folder, `damaged_` stays pending, so a later call with true still deals with it.
bool SettingsFile::folderHeld(bool held, std::string& message) {
    writable_ = held;
    if (!held || damaged_.empty()) return true;
    // Cleared before the attempt, so a repeated call does not move the file written in its place.
    // `write` touches `message` only on failure, so on success it still says where the old file
    // was kept.
    const std::string problems = std::exchange(damaged_, {});
    // Not written over the damaged file when it could not be kept.
    return keepDamaged(problems, message) && write(known_, message);
}

// Creates the folder first if need be; one that already exists is no error. A bare file name has
// no parent and skips this step.
bool SettingsFile::write(const Settings& s, std::string& message) const {
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        message = "cannot create " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    const std::string why = platform::replaceFileDurably(target, formatSettings(s));
    if (why.empty()) return true;
    message = "cannot save " + path_ + ": " + why;
    return false;
}

bool SettingsFile::save(Settings& s, std::string& message) {
    // Nothing changed since the last load or save, so the disk is left alone and this succeeds
    // even without the folder.
    if (s == known_) return true;
    if (!writable_) {
        message = "another copy of the game holds the data folder; this copy's settings are not kept";
        return false;
    }
    // Read again because another copy may have saved since `known_` was taken.
    Settings now;
    std::string problems;
    switch (read(now, problems)) {
        case Read::Good:
            break;
        case Read::Missing:
            // `read` gave defaults here; merging with those would reset each setting this copy had
            // not changed.
            now = known_;
            break;
        case Read::Refused:
            message = path_ + ": " + problems;
            return false;
        case Read::Damaged:
            // Damaged since it was read: kept aside, and taken as unchanged.
            if (!keepDamaged(problems, message)) return false;
            now = known_;
            break;
    }
    const Settings out = merged(known_, s, now);
    if (!write(out, message)) return false;
    // Moved on only after the write succeeds, so that after a failed save the same changes still
    // differ from the baseline and are tried again. The caller's settings also take in what the
    // other copy had changed.
    known_ = out;
    s = out;
    return true;
}

}  // namespace frontend
