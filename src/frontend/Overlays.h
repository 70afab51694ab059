#pragma once

// The front end's own screens over the game: the on-screen driving controls
// and the settings screen (F10). Laid out in canvas units.
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/Settings.h"
#include "frontend/TouchSteering.h"
#include "game/Rating.h"

namespace engine {
class Preferences;
}

namespace frontend {

// Phone-shaped windows (wider than 16:9 by a margin, or portrait) and any
// window that was touched show the touch controls, while there is a vehicle
// to drive.
bool showTouchControls(int pixelWidth, int pixelHeight, bool touched);

struct TouchButton {
    Action action;
    Rect rect;
    const char* label;
};
// The controls of a canvas of the given size: steering in the bottom-left
// corner, pedals in the bottom-right, kept to those corners at any shape.
// With the wheel or tilt to steer there are no arrow buttons.
std::vector<TouchButton> touchButtons(float canvasWidth, float canvasHeight,
                                      TouchSteering steering = TouchSteering::Buttons);
// Where the steering wheel sits, in the steering thumb's corner; nothing when
// the wheel is not the way chosen to steer.
std::optional<WheelPlace> touchWheel(float canvasWidth, float canvasHeight, TouchSteering steering);
// Those of the 1280x720 canvas.
const std::vector<TouchButton>& touchButtons();
// The held state of the touch controls given every finger's canvas point.
TouchState touchStateFor(const std::vector<TouchButton>& buttons,
                         const std::vector<std::pair<float, float>>& fingers);
// A finger went down at a canvas point: on the camera or the reset button it
// presses that action of the frame, once, as its key does.
void touchDown(const std::vector<TouchButton>& buttons, float cx, float cy, engine::InputFrame& frame);

// The pointers on the touch controls: fingers, and the mouse's left button,
// which works them as a finger would so that they can be tried on a desktop.
// A pointer that goes down elsewhere is not theirs, and stays not theirs
// while it is dragged over them.
class TouchPointers {
  public:
    using Id = std::int64_t;
    // The mouse's own id, apart from any finger's.
    static constexpr Id kMouse = INT64_MIN;

    // True when the pointer went down on the controls (the wheel, where it
    // shows, among them) and is now theirs.
    bool down(Id id, float cx, float cy, const std::vector<TouchButton>& buttons, engine::InputFrame& frame);
    void move(Id id, float cx, float cy);
    // True when the pointer was theirs.
    bool up(Id id);
    bool holds(Id id) const { return points_.count(id) != 0 || wheel_.holds(id); }
    void clear() {
        points_.clear();
        wheel_.releaseAll();
    }
    // The steer comes from the wheel while it shows.
    TouchState state(const std::vector<TouchButton>& buttons) const;
    SteeringWheel& wheel() { return wheel_; }
    const SteeringWheel& wheel() const { return wheel_; }

  private:
    std::map<Id, std::pair<float, float>> points_;
    SteeringWheel wheel_;
};

// A rating's three stars in a row across `rect` (canvas units), `stars` of them lit.
struct StarRow {
    Rect rect;
    int stars = 0;
};
// A five-pointed star as triangles (three points each), point up.
std::vector<glm::vec2> starTriangles(glm::vec2 centre, float radius);

// The level buttons on show, each with the best rating kept for its level;
// a level never completed shows none. Bus levels are the buttons of the city
// and off-road route lists, free-drive levels those of the level list.
std::vector<StarRow> levelButtonStars(const std::vector<UiItem>& widgets, const engine::Preferences& prefs);

// The rating on the completion panel: the stars between its message and its
// buttons, the reasons under the buttons, wherever the layout put them.
struct CompletionRating {
    StarRow stars;
    Rect reasons;  // the first line's box; the others follow it down
    float lineHeight = 0.0f;
    std::vector<std::string> lines;
    bool newBest = false;
};
// Nothing unless the completion panel shows for a run that earned stars.
std::optional<CompletionRating> completionRating(const std::vector<UiItem>& widgets,
                                                 const game::RunRecord& run, const game::Rating& rating,
                                                 bool newBest);
// A reason as the panel lists it: "1 collision with traffic  -2".
std::string reasonLine(const game::RatingReason& reason);

struct OverlayButton {
    int id;
    Rect rect;
    std::string label;
};

// Window sizes the settings screen offers, landscape and portrait.
const std::vector<std::pair<int, int>>& resolutions();
// Those that fit a display of the given usable size (all of them for an
// unknown one, 0x0). Never empty: the smallest size is always offered.
std::vector<std::pair<int, int>> resolutions(int displayWidth, int displayHeight);
// A window size that fits the display, keeping its shape.
std::pair<int, int> fitToDisplay(int width, int height, int displayWidth, int displayHeight);

// A run's replay as the front end shows it: "Replay" under a level's end
// panel, and while the replay plays, its bar along the bottom. The ids lie
// above the settings screen's, since one pressed id serves both.
struct ReplayControls {
    enum Id { Start = 1000, Pause, Speed, Restart, View, Exit };
    bool offered = false;  // a run has ended and its replay is at hand
    bool playing = false;
    bool paused = false;
    bool fast = false;  // two recorded frames a frame

    std::vector<OverlayButton> buttons(float canvasWidth, float canvasHeight) const;
    // A button went down: the bar's state follows; starting and restarting are the caller's.
    void press(int id);
};

class SettingsScreen {
  public:
    enum Id {
        Close = 1,
        ResolutionPrev,
        ResolutionNext,
        Fullscreen,
        VolumeDown,
        VolumeUp,
        FrameRate,
        FrameRateCap,
        QualityLevel,
        RenderScaleDown,
        RenderScaleUp,
        MapChoice,
        RouteLine,
        Ghost,
        FirstBinding
    };
    // The speed unit and the touch steering, apart from the rows above.
    enum DrivingId { SpeedUnit = 200, Steering, TiltLess, TiltMore };

    bool open() const { return open_; }
    // The usable size of the display the window is on; 0x0 when unknown.
    void setDisplay(int width, int height) {
        displayWidth_ = width;
        displayHeight_ = height;
    }
    void setOpen(bool open) {
        open_ = open;
        waiting_.reset();
        notice_.clear();
    }
    // Whether this device can steer by tilting: only then is tilt offered.
    void setTiltSensor(bool present) { tiltSensor_ = present; }
    bool tiltSensor() const { return tiltSensor_; }
    std::optional<Action> waitingForKey() const { return waiting_; }
    // What the last key change did beyond the obvious (a key exchanged), until the next change.
    const std::string& notice() const { return notice_; }

    // The screen's own frame in a window: the panel as big as the window
    // allows, up to the window canvas's own scale.
    static CanvasFit fit(const CanvasFit& window);
    Rect panel() const;
    std::vector<OverlayButton> buttons(const Settings& s) const;
    // Text lines with their rows: the labels left of the buttons.
    std::vector<std::pair<Rect, std::string>> labels(const Settings& s) const;

    // A button went down: changes `s`. True when the settings changed.
    bool press(int id, Settings& s);
    // A key while the screen is open. True when it was used (always, while open).
    bool key(const std::string& name, Settings& s);

  private:
    bool pressDriving(int id, Settings& s) const;

    bool open_ = false;
    bool tiltSensor_ = false;
    int displayWidth_ = 0, displayHeight_ = 0;
    std::optional<Action> waiting_;
    std::string notice_;
};

}  // namespace frontend
