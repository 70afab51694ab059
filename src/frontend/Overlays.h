#pragma once

// The front end's own screens over the game: the on-screen driving controls
// and the settings screen (F10). Laid out in canvas units.
#include <optional>
#include <string>
#include <vector>

#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/Settings.h"

namespace frontend {

// Phone-shaped windows (wider than 16:9 by a margin) and any window that was
// touched show the touch controls, while there is a vehicle to drive.
bool showTouchControls(int pixelWidth, int pixelHeight, bool touched);

struct TouchButton {
    Action action;
    Rect rect;
    const char* label;
};
const std::vector<TouchButton>& touchButtons();
// The held state of the touch controls given every finger's canvas point.
TouchState touchStateFor(const std::vector<std::pair<float, float>>& fingers);
// A canvas point lies on one of the touch controls.
bool onTouchControls(float cx, float cy);
// A finger went down at a canvas point: on the camera button it presses the
// frame's camera action, once, as the camera key does.
void touchDown(float cx, float cy, engine::InputFrame& frame);

struct OverlayButton {
    int id;
    Rect rect;
    std::string label;
};

// Window sizes the settings screen offers.
const std::vector<std::pair<int, int>>& resolutions();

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
        FirstBinding
    };

    bool open() const { return open_; }
    void setOpen(bool open) {
        open_ = open;
        waiting_.reset();
        notice_.clear();
    }
    std::optional<Action> waitingForKey() const { return waiting_; }
    // What the last key change did beyond the obvious (a key exchanged), until the next change.
    const std::string& notice() const { return notice_; }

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
    std::optional<Action> waiting_;
    std::string notice_;
};

}  // namespace frontend
