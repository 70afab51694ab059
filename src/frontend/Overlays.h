#pragma once

// The front end's own screens over the game: the on-screen driving controls
// and the settings screen (F10). Laid out in canvas units.
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/Settings.h"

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
std::vector<TouchButton> touchButtons(float canvasWidth, float canvasHeight);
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

    // True when the pointer went down on the controls and is now theirs.
    bool down(Id id, float cx, float cy, const std::vector<TouchButton>& buttons, engine::InputFrame& frame);
    void move(Id id, float cx, float cy);
    // True when the pointer was theirs.
    bool up(Id id);
    bool holds(Id id) const { return points_.count(id) != 0; }
    void clear() { points_.clear(); }
    TouchState state(const std::vector<TouchButton>& buttons) const;

  private:
    std::map<Id, std::pair<float, float>> points_;
};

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
        FirstBinding
    };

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
    bool open_ = false;
    int displayWidth_ = 0, displayHeight_ = 0;
    std::optional<Action> waiting_;
    std::string notice_;
};

}  // namespace frontend
