#pragma once

// The player's machine settings, kept in their own file beside the saves and
// never in the game's preferences.
#include <optional>
#include <string>

#include "frontend/Bindings.h"
#include "frontend/RenderSettings.h"
#include "frontend/TouchSteering.h"

namespace frontend {

// The window sizes a settings file may give.
inline constexpr int kMinWindowSide = 320;
inline constexpr int kMaxWindowSide = 16384;

// The corner map: north at the top, the vehicle's heading at the top, or no map.
enum class MapMode { NorthUp, HeadingUp, Off };
// "north up", "heading up", "off": the settings file's words.
const char* mapModeName(MapMode m);
std::optional<MapMode> mapModeFromName(const std::string& name);

struct Settings {
    int width = 1280;  // the windowed size
    int height = 720;
    bool fullscreen = false;
    float masterVolume = 1.0f;          // 0 to 1, on top of the game's listener volume
    std::string cameraView = "follow";  // the driving view chosen last, one of the camera rig's
    bool showFrameRate = false;
    int frameRateCap = 60;           // 60, or 30 to save the battery
    bool mph = false;                // the speedometer in miles an hour instead of km/h
    MapMode map = MapMode::NorthUp;  // the corner map, or none
    bool routeLine = true;           // the chevrons on the road ahead
    bool ghost = true;               // free drive: the level's best run drives along, see-through
    std::optional<Quality> quality;  // nothing for Auto: the highest level the machine holds
    float renderScale = 1.0f;        // of the window a side, 0.5 to 1
    KeyBindings bindings = KeyBindings::defaults();
    // On a touch screen: the arrow buttons, a wheel to drag, or tilting the
    // phone, as sensitive as the player likes it.
    TouchSteering touchSteering = TouchSteering::Buttons;
    float tiltSensitivity = 1.0f;  // kMinTiltSensitivity to kMaxTiltSensitivity

    friend bool operator==(const Settings&, const Settings&) = default;
};

// "auto", "low", "medium", "high": the settings file's words for the levels.
const char* qualityName(const std::optional<Quality>& q);
std::optional<std::optional<Quality>> qualityFromName(const std::string& name);

// The game's data folder (game::dataFolder), where the settings live beside
// the saves; nothing when the environment gives none.
std::optional<std::string> dataFolderFromEnvironment();

// Reads settings text. Unknown keys are ignored and each bad value keeps its
// default; every problem is appended to `problems`, naming the key.
Settings parseSettings(const std::string& text, std::string& problems);
std::string formatSettings(const Settings& s);

// The settings file as this copy of the game knows it. Several copies may run
// on one data folder, and the player may edit the file while the game runs:
// what this copy saves is only what it changed, over what the file holds then.
class SettingsFile {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Reads the file, writing nothing. A missing file gives the defaults
    // quietly. A damaged one (bad values, not JSON, over the size or nesting
    // limit of a save) is reported in `message` and its good values are used,
    // the defaults for the rest. Anything but a regular file is reported and
    // never written.
    Settings load(std::string& message);
    // Told once whether this copy holds the data folder. One that does not
    // never writes the file. One that does keeps a file found damaged at load
    // under the first free "<file>.damaged-N" and writes the recovered
    // settings at once, so that a crash cannot lose them. False, with the
    // reason in `message`, when that failed.
    bool folderHeld(bool held, std::string& message);
    // Saves the settings this copy changed since it last read or wrote the
    // file. The file is read again first: a setting changed there since is
    // kept, unless `s` changed it too, and `s` takes it. Nothing is written
    // when nothing changed. Written whole to a temporary file, synced and
    // renamed over the old one, so a crash never leaves half a file. False,
    // with the reason in `message`, when the settings could not be kept.
    bool save(Settings& s, std::string& message);

  private:
    enum class Read { Good, Missing, Damaged, Refused };
    Read read(Settings& into, std::string& problems) const;
    bool keepDamaged(const std::string& problems, std::string& message) const;
    bool write(const Settings& s, std::string& message) const;

    std::string path_;
    // What the file held when this copy last read or wrote it.
    Settings known_;
    // The problems of a damaged file read at load, until it is kept aside.
    std::string damaged_;
    // Unknown until folderHeld(): a copy writes nothing until it knows.
    bool writable_ = false;
};

}  // namespace frontend
