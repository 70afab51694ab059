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

class SettingsFile {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // A missing file gives the defaults quietly. A damaged one (bad values, not
    // JSON, over the size or nesting limit of a save) is moved aside to the
    // first free "<file>.damaged-N" and reported in `message`; its good values
    // are used and the defaults for the rest. Anything but a regular file is
    // reported and left as it is.
    Settings load(std::string& message) const;
    // Written whole to a temporary file, synced, and renamed over the old one,
    // so a crash never leaves half a file. False with the reason in `message`.
    bool save(const Settings& s, std::string& message) const;

  private:
    std::string path_;
};

}  // namespace frontend
