/*
 * Lays out and works the controls drawn over the game: touch buttons and wheel, the replay bar,
 * the settings screen, and the stars on level buttons and the level-complete panel. Nothing is
 * drawn here; the functions return rectangles, labels and ids in canvas units with y growing
 * downwards, and a pressed button's id comes back through press(). TouchPointers keeps where each
 * finger is between events and works out the held controls afresh on each state() call. The
 * settings screen places labels and buttons through shared row helpers, so a setting's two halves
 * stay on one line.
 */
#include "frontend/Overlays.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace frontend {

// Guesses a phone from the window's shape until a touch settles it. 1920x1080 is 1.78 and shows
// nothing, 2340x1080 is 2.17 and does, and so does anything taller than wide. The height test
// keeps a window of no height from dividing by zero.
bool showTouchControls(int pixelWidth, int pixelHeight, bool touched) {
    if (touched) return true;
    if (pixelHeight <= 0) return false;
    const float aspect = static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
    return aspect >= 1.9f || aspect < 1.0f;
}

std::vector<TouchButton> touchButtons(float w, float h, TouchSteering steering) {
    // Thumb-sized, in the bottom corners: steering left, pedals right. The
    // camera and the reset, pressed now and then, sit out of the thumbs' way:
    // in landscape under the levels' own buttons in the top-right corner; in
    // portrait, where the tip line runs across the top, over the pedals. The
    // horn sits beside them, the indicators over the steering thumb.
    const bool portrait = h > w;
    // In portrait this row is 90 tall and ends at h - 240, 20 above the top of the accelerator.
    const float top = portrait ? h - 330 : 140;
    // In portrait the free drive's Controls button sits right over the steering;
    // in landscape the wheel stands taller than the arrows.
    const float signals = portrait ? h - 370 : steering == TouchSteering::Buttons ? h - 270 : h - 370;
    std::vector<TouchButton> out;
    // With the wheel or tilt there are no arrows; touchWheel() then gives the wheel its place in
    // the same corner.
    if (steering == TouchSteering::Buttons) {
        out.push_back({Action::SteerLeft, {40, h - 180, 140, 140}, "<"});
        out.push_back({Action::SteerRight, {200, h - 180, 140, 140}, ">"});
    }
    out.push_back({Action::Brake, {w - 340, h - 180, 140, 140}, "Brake"});
    // Taller than the brake, but both end at h - 40.
    out.push_back({Action::Accelerate, {w - 180, h - 220, 140, 180}, "Go"});
    out.push_back({Action::Camera, {w - 130, top, 100, 90}, "View"});
    out.push_back({Action::Reset, {w - 240, top, 100, 90}, "Reset"});
    out.push_back({Action::Horn, {w - 350, top, 100, 90}, "Horn"});
    // With arrows in landscape these start at h - 270 and end at h - 194, 14 above the arrows. The
    // wheel reaches higher, so they move up by 100 with it.
    out.push_back({Action::IndicatorLeft, {40, signals, 140, 76}, "<<"});
    out.push_back({Action::IndicatorRight, {200, signals, 140, 76}, ">>"});
    // Over the brake, under the right thumb; in portrait over the camera's row,
    // clear of the driver's dashboard.
    out.push_back({Action::Handbrake,
                   portrait ? Rect{w - 145, h - 440, 115, 90} : Rect{w - 340, h - 285, 140, 95},
                   "Handbrake"});
    return out;
}

// Takes the same canvas and steering as touchButtons() and has to be moved together with it: the
// indicators above and the brake to the right are placed around the wheel.
std::optional<WheelPlace> touchWheel(float w, float h, TouchSteering steering) {
    if (steering != TouchSteering::Wheel) return std::nullopt;
    // Where the arrows would be, grown to a thumb's sweep. In portrait the
    // free drive's Controls button sits over that corner's left, so the wheel
    // moves in towards the middle, short of the pedals.
    if (h > w) return WheelPlace{258, h - 132, 95};
    // The two arrows span x from 40 to 340, so 190 is their middle.
    return WheelPlace{190, h - 165, 125};
}

// Built on the first call and kept, so the reference stays good. It fits the standard canvas
// alone; for another size or steering the overload above makes a fresh list.
const std::vector<TouchButton>& touchButtons() {
    static const std::vector<TouchButton> buttons = touchButtons(kCanvasWidth, kCanvasHeight);
    return buttons;
}

// Fingers add up: one on the brake and one on an arrow set both, and a finger where two buttons
// overlap sets the two. Starting from an empty state means that a lifted finger lets go by simply
// missing from the list.
TouchState touchStateFor(const std::vector<TouchButton>& buttons,
                         const std::vector<std::pair<float, float>>& fingers) {
    TouchState t;
    for (const auto& [x, y] : fingers)
        for (const TouchButton& b : buttons) {
            if (!b.rect.contains(x, y)) continue;
            switch (b.action) {
                case Action::SteerLeft:
                    t.left = true;
                    break;
                case Action::SteerRight:
                    t.right = true;
                    break;
                case Action::Brake:
                    t.brake = true;
                    break;
                case Action::Accelerate:
                    t.accelerate = true;
                    break;
                case Action::Camera:
                    t.camera = true;
                    break;
                case Action::Reset:
                    t.reset = true;
                    break;
                case Action::Horn:
                    t.horn = true;
                    break;
                case Action::IndicatorLeft:
                    t.indicatorLeft = true;
                    break;
                case Action::IndicatorRight:
                    t.indicatorRight = true;
                    break;
                case Action::Lights:
                    t.lights = true;
                    break;
                case Action::Handbrake:
                    t.handbrake = true;
                    break;
                // Other actions have no held state here; touchDown() may still press them once.
                default:
                    break;
            }
        }
    return t;
}

// The press of the moment, where touchStateFor() gives what is held. It runs when a finger lands,
// so sliding onto a button holds it without a new press. An action with no counterpart in the
// frame is passed over.
void touchDown(const std::vector<TouchButton>& buttons, float cx, float cy, engine::InputFrame& frame) {
    for (const TouchButton& b : buttons)
        if (b.rect.contains(cx, cy))
            if (const auto a = frameAction(b.action)) frame.press(*a);
}

// True means that the controls took the finger and nothing beneath should act on it. The wheel is
// asked first, so it wins where a button overlaps it.
bool TouchPointers::down(Id id, float cx, float cy, const std::vector<TouchButton>& buttons,
                         engine::InputFrame& frame) {
    if (wheel_.grab(id, cx, cy)) {
        // A finger belongs to the wheel or to the buttons, not both; this drops an older position
        // kept under the same id.
        points_.erase(id);
        return true;
    }
    const bool on = std::any_of(buttons.begin(), buttons.end(),
                                [&](const TouchButton& b) { return b.rect.contains(cx, cy); });
    if (!on) {
        points_.erase(id);
        return false;
    }
    // From here on the finger is followed even off the buttons, so it can slide away and come
    // back. One that landed on no button is not stored, and sliding onto a pedal later does
    // nothing.
    points_[id] = {cx, cy};
    touchDown(buttons, cx, cy, frame);
    return true;
}

void TouchPointers::move(Id id, float cx, float cy) {
    // Sliding a thumb from one pedal to the other changes pedal, as on a phone.
    if (auto it = points_.find(id); it != points_.end()) it->second = {cx, cy};
    wheel_.drag(id, cx, cy);
}

bool TouchPointers::up(Id id) {
    // Released before the return line: written straight into the || there, it would be skipped for
    // some fingers, or the erase would.
    const bool onWheel = wheel_.release(id);
    return points_.erase(id) != 0 || onWheel;
}

TouchState TouchPointers::state(const std::vector<TouchButton>& buttons) const {
    std::vector<std::pair<float, float>> points;
    points.reserve(points_.size());
    for (const auto& [id, p] : points_) points.push_back(p);
    TouchState t = touchStateFor(buttons, points);
    // Without a wheel on screen the steer value stays as touchStateFor() left it.
    if (wheel_.place()) t.steer = wheel_.steer();
    return t;
}

// The bar while a replay plays, a single Replay button while one is on offer, otherwise nothing.
// Playing comes first, so the offer is hidden during a replay.
std::vector<OverlayButton> ReplayControls::buttons(float w, float h) const {
    if (playing) {
        // Centred above the speed and gear box, under the end panels' buttons.
        constexpr float kGap = 12;
        // Narrower on a portrait canvas, so that the five stay on it.
        const float width = std::min(150.0f, (w - 40 - 4 * kGap) / 5);
        // On a canvas 1280 wide the buttons are 150 each and the row starts at 241; at 720 they
        // shrink to 126.4 and it starts at 20, which is the margin held back in the width above.
        const float left = (w - (5 * width + 4 * kGap)) * 0.5f;
        auto at = [&](int i) {
            return Rect{left + static_cast<float>(i) * (width + kGap), h - 150, width, 60};
        };
        // The first two labels name what a press will do, not the present state: a paused replay
        // shows "Play", a fast one "1x".
        return {{Pause, at(0), paused ? "Play" : "Pause"},
                {Speed, at(1), fast ? "1x" : "2x"},
                {Restart, at(2), "Restart"},
                {View, at(3), "View"},
                {Exit, at(4), "Exit"}};
    }
    if (!offered) return {};
    // Under the end panels' own buttons, which stop above two thirds of the height.
    return {{Start, {(w - 200) * 0.5f, h - 110, 200, 70}, "Replay"}};
}

// Changes just the flags that buttons() and the replay's driver read. View has no flag and falls
// through to the default.
void ReplayControls::press(int id) {
    switch (id) {
        case Start:
        case Restart:
            // The speed is left alone, so a restart at 2x runs at 2x again.
            playing = true;
            paused = false;
            break;
        case Pause:
            paused = !paused;
            break;
        case Speed:
            fast = !fast;
            break;
        case Exit:
            // offered is untouched, so the Replay button comes back if a run is still on offer.
            playing = paused = fast = false;
            break;
        default:
            break;
    }
}

// Kept from small to large: the Smaller and Larger buttons step through the list by index, and the
// first entry is the fallback for small displays.
const std::vector<std::pair<int, int>>& resolutions() {
    static const std::vector<std::pair<int, int>> sizes = {
        {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    return sizes;
}

// A display size of zero or less counts as unknown and filters nothing. A 1600x900 display gets
// the first three sizes.
std::vector<std::pair<int, int>> resolutions(int displayWidth, int displayHeight) {
    std::vector<std::pair<int, int>> out;
    for (const auto& [w, h] : resolutions())
        if (displayWidth <= 0 || displayHeight <= 0 || (w <= displayWidth && h <= displayHeight))
            out.push_back({w, h});
    // The list must not come back empty, since press() clamps its index to the last entry. A
    // 1024x600 display gets the smallest size shrunk to 1024x576.
    if (out.empty())
        out.push_back(fitToDisplay(resolutions().front().first, resolutions().front().second, displayWidth,
                                   displayHeight));
    return out;
}

// Shrinks to fit and keeps the shape; a size that already fits, or an unknown display, leaves it
// as it is.
std::pair<int, int> fitToDisplay(int width, int height, int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0 || (width <= displayWidth && height <= displayHeight))
        return {width, height};
    // The tighter of the two ratios decides: for 1280x720 on 1024x600 they are 0.8 and 0.833, so
    // both sides are scaled by 0.8.
    const double k =
        std::min(static_cast<double>(displayWidth) / width, static_cast<double>(displayHeight) / height);
    // Rounding must not push a side past the display, nor bring a very thin one down to 0.
    auto side = [k](int v, int most) { return std::clamp(static_cast<int>(std::lround(v * k)), 1, most); };
    return {side(width, displayWidth), side(height, displayHeight)};
}

namespace {
// Tight enough for every binding row above the notice and the Close button.
constexpr float kRowHeight = 28.0f;
constexpr float kRowGap = 4.0f;
// The rows before the key bindings.
constexpr int kMachineRows = 7;
// Rows repeat every 32 units from here. Row 15 runs from 590 to 618 and is the last to clear the
// Close button at 620.
constexpr float kTop = 110.0f;
constexpr float kLabelX = 300.0f;
constexpr float kButtonX = 720.0f;

Rect row(int i, float x, float w) {
    return {x, kTop + static_cast<float>(i) * (kRowHeight + kRowGap), w, kRowHeight};
}

// The key bindings take two columns under the other settings: one column of
// every action would run past the Close button.
constexpr int kBindingRows = 8;
// Actions 0 to 7 go down the left column from row 7 to row 14; action 8 starts again at row 7 on
// the right. Another action on the right pushes the driving and map rows below it down by one.
Rect bindingLabel(int i) {
    return i < kBindingRows ? row(kMachineRows + i, kLabelX, 250)
                            : row(kMachineRows + i - kBindingRows, 680, 220);
}
Rect bindingButton(int i) {
    return i < kBindingRows ? row(kMachineRows + i, 560, 100)
                            : row(kMachineRows + i - kBindingRows, 900, 100);
}

// The map's rows share the second binding column's free rows, under its keys
// and the three driving rows.
constexpr int kMapRow = kMachineRows + kActionCount - kBindingRows + 3;
// Must use the same row as mapButton(), as the two are one setting.
Rect mapLabel(int i) {
    return row(kMapRow + i, 680, 220);
}
Rect mapButton(int i) {
    return row(kMapRow + i, 900, 100);
}
// The second column is full down to the Close button: the ghost's row takes
// the first column's free row beside the route line.
Rect ghostLabel() {
    return row(kMapRow + 1, kLabelX, 250);
}
// This place is free as long as kMapRow + 1 lies below row 14, where the left binding column ends.
Rect ghostButton() {
    return row(kMapRow + 1, 560, 100);
}

std::string keyList(const KeyBindings& b, Action a) {
    std::string out;
    for (const std::string& k : b.keys(a)) out += (out.empty() ? "" : ", ") + k;
    return out.empty() ? "(none)" : out;
}

// -1 for a size that is not in the list, such as one given for a single run or left by dragging
// the window; press() then starts from the smallest.
int resolutionIndex(const std::vector<std::pair<int, int>>& r, const Settings& s) {
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].first == s.width && r[i].second == s.height) return static_cast<int>(i);
    return -1;
}

// The speed unit and the touch steering: in the binding columns' right-hand
// rows that the actions leave free.
constexpr int kDrivingRow = kMachineRows + kActionCount - kBindingRows;
Rect drivingLabel(int i) {
    return row(kDrivingRow + i, 680, 220);
}
// among splits the 100 units into equal parts with gaps of 4, and of picks the part. Two buttons
// are 48 wide, at 900 and 952.
Rect drivingButton(int i, int of = 0, int among = 1) {
    const float w = (100.0f - 4.0f * static_cast<float>(among - 1)) / static_cast<float>(among);
    return row(kDrivingRow + i, 900 + static_cast<float>(of) * (w + 4.0f), w);
}
constexpr float kTiltStep = 0.25f;

// Shows the steering in use, which may differ from the stored choice when the device has no tilt
// sensor.
std::vector<std::pair<Rect, std::string>> drivingLabels(const Settings& s, bool tiltSensor) {
    std::vector<std::pair<Rect, std::string>> out;
    out.push_back({drivingLabel(0), std::string("Speed: ") + (s.mph ? "mph" : "km/h")});
    out.push_back({drivingLabel(1),
                   std::string("Steering: ") + steeringName(steeringInUse(s.touchSteering, tiltSensor))});
    const int percent = static_cast<int>(std::lround(s.tiltSensitivity * 100.0f));
    out.push_back({drivingLabel(2), tiltSensor ? "Sensitivity " + std::to_string(percent) + "%"
                                               : std::string("Tilt: no tilt sensor")});
    return out;
}

std::vector<OverlayButton> drivingButtons(const Settings&, bool tiltSensor) {
    std::vector<OverlayButton> out;
    out.push_back({SettingsScreen::SpeedUnit, drivingButton(0), "Switch"});
    out.push_back({SettingsScreen::Steering, drivingButton(1), "Next"});
    // Without a sensor the two buttons are left out, and the label in their row says why.
    if (tiltSensor) {
        out.push_back({SettingsScreen::TiltLess, drivingButton(2, 0, 2), "-"});
        out.push_back({SettingsScreen::TiltMore, drivingButton(2, 1, 2), "+"});
    }
    return out;
}
}  // namespace

// True when the settings changed or were pressed against their limit, as with press(), which
// passes this result on.
bool SettingsScreen::pressDriving(int id, Settings& s) const {
    switch (id) {
        case SpeedUnit:
            s.mph = !s.mph;
            return true;
        // Steps on from the steering in use rather than the stored one, so the button moves on
        // from what its label shows.
        case Steering:
            // Buttons, the wheel, tilt where the device has it, and round again.
            switch (steeringInUse(s.touchSteering, tiltSensor_)) {
                case TouchSteering::Buttons:
                    s.touchSteering = TouchSteering::Wheel;
                    break;
                case TouchSteering::Wheel:
                    s.touchSteering = tiltSensor_ ? TouchSteering::Tilt : TouchSteering::Buttons;
                    break;
                case TouchSteering::Tilt:
                    s.touchSteering = TouchSteering::Buttons;
                    break;
            }
            return true;
        case TiltLess:
        case TiltMore: {
            // Its buttons are not shown without a sensor, but the id could still arrive.
            if (!tiltSensor_) return false;
            // A value that is not finite counts as 4 steps, which is a sensitivity of 1.
            const float steps = std::isfinite(s.tiltSensitivity) ? s.tiltSensitivity / kTiltStep : 4.0f;
            // Lands on whole steps: from 1.1, which is 4.4 steps, more gives 5 (1.25) and less
            // gives 4 (1.0). The extra 0.001 lets a value a hair off its step, such as 3.9999,
            // still move a full step.
            const float next = id == TiltMore ? std::floor(steps + 1.001f) : std::ceil(steps - 1.001f);
            s.tiltSensitivity = std::clamp(next * kTiltStep, kMinTiltSensitivity, kMaxTiltSensitivity);
            return true;
        }
        default:
            return false;
    }
}

// The settings screen has its own fit, so drawing and hit tests for it must both go through this
// one and not the window's.
CanvasFit SettingsScreen::fit(const CanvasFit& window) {
    // Back to pixels. A window 720 by 1280 at scale 1 gives 720 / 800 = 0.9, so the panel is 684
    // pixels wide; the sides of the whole frame fall outside the window.
    const float pixelWidth = window.width * window.scale, pixelHeight = window.height * window.scale;
    // The panel with a margin, not the whole frame, has to fit: a portrait
    // window shows it nearly full width.
    const float scale = std::min({window.scale, pixelWidth / 800.0f, pixelHeight / 720.0f});
    return CanvasFit::centredFrame(static_cast<int>(std::lround(pixelWidth)),
                                   static_cast<int>(std::lround(pixelHeight)), scale);
}

// Centred on a 1280 by 720 frame. With 20 units to each side and 40 above and below it makes the
// 800 by 720 that fit() has to get in, so a change here belongs there too.
Rect SettingsScreen::panel() const {
    return {260, 40, 760, 640};
}

std::vector<std::pair<Rect, std::string>> SettingsScreen::labels(const Settings& s) const {
    std::vector<std::pair<Rect, std::string>> out;
    out.push_back({{kLabelX, 50, 680, 50}, "Settings"});
    out.push_back(
        {row(0, kLabelX, 400), "Window " + std::to_string(s.width) + "x" + std::to_string(s.height)});
    out.push_back({row(1, kLabelX, 400), std::string("Fullscreen: ") + (s.fullscreen ? "on" : "off")});
    out.push_back(
        {row(2, kLabelX, 400),
         "Master volume " + std::to_string(static_cast<int>(std::lround(s.masterVolume * 100))) + "%"});
    out.push_back(
        {row(3, kLabelX, 400), std::string("Frame rate: ") + (s.showFrameRate ? "shown" : "hidden")});
    // A cap other than 30 reads as 60, the same rule by which press() switches it.
    out.push_back({row(4, kLabelX, 400), "Frame rate cap " + std::to_string(s.frameRateCap == 30 ? 30 : 60)});
    const std::string level = qualityName(s.quality);
    // Turns "low" into "Low". This relies on the name starting with a small letter.
    out.push_back({row(5, kLabelX, 400),
                   "Quality: " + std::string(1, static_cast<char>(level[0] - 'a' + 'A')) + level.substr(1)});
    out.push_back(
        {row(6, kLabelX, 400),
         "Render scale " + std::to_string(static_cast<int>(std::lround(s.renderScale * 100))) + "%"});
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        // While an action waits for a key, its row shows the prompt instead of its keys.
        const std::string text = waiting_ == a ? std::string(actionName(a)) + ": press a key (Esc cancels)"
                                               : std::string(actionName(a)) + ": " + keyList(s.bindings, a);
        out.push_back({bindingLabel(i), text});
    }
    const std::vector<std::pair<Rect, std::string>> driving = drivingLabels(s, tiltSensor_);
    out.insert(out.end(), driving.begin(), driving.end());
    out.push_back({mapLabel(0), std::string("Map: ") + mapModeName(s.map)});
    out.push_back({mapLabel(1), std::string("Route line: ") + (s.routeLine ? "on" : "off")});
    out.push_back({ghostLabel(), std::string("Ghost: ") + (s.ghost ? "on" : "off")});
    // Between the last row and the Close button.
    if (!notice_.empty()) out.push_back({{kLabelX, 592, 680, 26}, notice_});
    return out;
}

// Rows 0 to 6 must match those in labels(). A pair of buttons takes 120 + 10 + 120, as wide as a
// single one of 250.
std::vector<OverlayButton> SettingsScreen::buttons(const Settings& s) const {
    std::vector<OverlayButton> out;
    out.push_back({ResolutionPrev, row(0, kButtonX, 120), "Smaller"});
    out.push_back({ResolutionNext, row(0, kButtonX + 130, 120), "Larger"});
    out.push_back({Fullscreen, row(1, kButtonX, 250), "Switch"});
    out.push_back({VolumeDown, row(2, kButtonX, 120), "-"});
    out.push_back({VolumeUp, row(2, kButtonX + 130, 120), "+"});
    out.push_back({FrameRate, row(3, kButtonX, 250), "Switch"});
    out.push_back({FrameRateCap, row(4, kButtonX, 250), "Switch"});
    out.push_back({QualityLevel, row(5, kButtonX, 250), "Next"});
    out.push_back({RenderScaleDown, row(6, kButtonX, 120), "-"});
    out.push_back({RenderScaleUp, row(6, kButtonX + 130, 120), "+"});
    // The action's number is carried in the id, and press() takes it off again. The kActionCount
    // ids from FirstBinding on must therefore stay clear of the other buttons' ids.
    for (int i = 0; i < kActionCount; ++i) out.push_back({FirstBinding + i, bindingButton(i), "Change"});
    const std::vector<OverlayButton> driving = drivingButtons(s, tiltSensor_);
    out.insert(out.end(), driving.begin(), driving.end());
    out.push_back({MapChoice, mapButton(0), "Next"});
    out.push_back({RouteLine, mapButton(1), "Switch"});
    out.push_back({Ghost, ghostButton(), "Switch"});
    out.push_back({Close, {540, 620, 200, 48}, "Close"});
    return out;
}

// True tells the caller that a setting was acted on; closing the screen or starting a key change
// returns false. Steps at the end of a range still return true.
bool SettingsScreen::press(int id, Settings& s) {
    const auto sizes = resolutions(displayWidth_, displayHeight_);
    const int n = static_cast<int>(sizes.size());
    // Clamped at both ends, so Smaller on the smallest size and Larger on the largest pick the
    // same size again.
    auto pick = [&](int i) {
        s.width = sizes[static_cast<std::size_t>(std::clamp(i, 0, n - 1))].first;
        s.height = sizes[static_cast<std::size_t>(std::clamp(i, 0, n - 1))].second;
    };
    // Any button press gives up a key change that is still waiting and clears the last notice,
    // including a press on another Change button.
    waiting_.reset();
    notice_.clear();
    switch (id) {
        case Close:
            open_ = false;
            return false;
        case ResolutionPrev: {
            const int i = resolutionIndex(sizes, s);
            pick(i < 0 ? 0 : i - 1);
            return true;
        }
        case ResolutionNext: {
            const int i = resolutionIndex(sizes, s);
            pick(i < 0 ? 0 : i + 1);
            return true;
        }
        case Fullscreen:
            s.fullscreen = !s.fullscreen;
            return true;
        case VolumeDown:
            // Rounding to whole tenths keeps repeated steps from drifting: 0.75 goes down to 0.7,
            // and up to 0.9.
            s.masterVolume = std::max(0.0f, std::round(s.masterVolume * 10.0f - 1.0f) / 10.0f);
            return true;
        case VolumeUp:
            s.masterVolume = std::min(1.0f, std::round(s.masterVolume * 10.0f + 1.0f) / 10.0f);
            return true;
        case FrameRate:
            s.showFrameRate = !s.showFrameRate;
            return true;
        case FrameRateCap:
            s.frameRateCap = s.frameRateCap == 30 ? 60 : 30;
            return true;
        // No value stands for Auto. The step to the next level adds 1 to the enum, so Low, Medium
        // and High must stay in that order without gaps.
        case QualityLevel:
            // Auto, Low, Medium, High and round again.
            s.quality = !s.quality ? std::optional{Quality::Low}
                        : *s.quality == Quality::High
                            ? std::nullopt
                            : std::optional{static_cast<Quality>(static_cast<int>(*s.quality) + 1)};
            return true;
        case RenderScaleDown:
        case RenderScaleUp: {
            // In tenths from 50 % to 100 %; a value between steps goes to the next one its way.
            const float tenths = std::isnan(s.renderScale) ? 10.0f : s.renderScale * 10.0f;
            // 0.85 is 8.5 tenths: up gives 9, down gives 8. As with the tilt steps, 0.001 makes up
            // for a value just short of its tenth.
            const float next = id == RenderScaleUp ? std::floor(tenths + 1.001f) : std::ceil(tenths - 1.001f);
            s.renderScale = std::clamp(next, 5.0f, 10.0f) / 10.0f;
            return true;
        }
        case SpeedUnit:
        case Steering:
        case TiltLess:
        case TiltMore:
            return pressDriving(id, s);
        case MapChoice:
            // North up, heading up, off and round again.
            s.map = s.map == MapMode::NorthUp     ? MapMode::HeadingUp
                    : s.map == MapMode::HeadingUp ? MapMode::Off
                                                  : MapMode::NorthUp;
            return true;
        case RouteLine:
            s.routeLine = !s.routeLine;
            return true;
        case Ghost:
            s.ghost = !s.ghost;
            return true;
        // A Change button changes no setting yet; it marks the action, and the next key to reach
        // key() completes it. An id outside the range does nothing more.
        default:
            if (id >= FirstBinding && id < FirstBinding + kActionCount)
                waiting_ = static_cast<Action>(id - FirstBinding);
            return false;
    }
}

// True means that the key was used up. While the screen is open that goes for all keys, so none of
// them reaches the game beneath.
bool SettingsScreen::key(const std::string& name, Settings& s) {
    if (!open_) return false;
    if (waiting_) {
        // Escape cancels a change unless it is the back key being changed; F-keys stay the front end's.
        const bool reserved = name == "F10" || name == "F11" || name == "F12";
        // F10, F11 and F12 match neither branch: the key is swallowed and the action goes on
        // waiting.
        if (name == "Escape" && waiting_ != Action::Back) {
            waiting_.reset();
        } else if (!reserved) {
            // bind() gives back a text, which becomes the notice; the change is over even if that
            // text is not empty.
            notice_ = s.bindings.bind(*waiting_, name);
            waiting_.reset();
        }
        return true;
    }
    if (name == "Escape" || name == "F10") open_ = false;
    return true;
}

namespace {

const engine::SceneObject* objectOf(const UiItem& item) {
    return item.widget ? &item.widget->object() : nullptr;
}

// "Level 12" -> 12; 0 for any other name.
int levelOf(std::string_view name) {
    // The rest of the name has to be a number to its last character, so "Level List" and "Level
    // 3b" give 0. "Level -3" gives -3, which levelButtonStars() sorts out by its test for less
    // than 1.
    constexpr std::string_view prefix = "Level ";
    if (name.substr(0, prefix.size()) != prefix) return 0;
    int n = 0;
    const char* end = name.data() + name.size();
    const auto [p, ec] = std::from_chars(name.data() + prefix.size(), end, n);
    return ec == std::errc() && p == end ? n : 0;
}

// The parent's name tells which set of levels a button belongs to, since both sets name their
// buttons "Level N". Renaming one of these objects in the scene makes its stars vanish without an
// error.
game::RunMode listMode(const engine::SceneObject* list) {
    if (!list) return game::RunMode::None;
    if (list->name() == "City Routes" || list->name() == "Off-road Routes") return game::RunMode::Bus;
    if (list->name() == "Level List") return game::RunMode::FreeDrive;
    return game::RunMode::None;
}

}  // namespace

// Three points for each of ten triangles, 30 in all, fanned around the centre and ready to be
// drawn as a plain triangle list.
std::vector<glm::vec2> starTriangles(glm::vec2 centre, float radius) {
    // Inner points at the golden ratio's share of the outer: the usual star.
    const float inner = radius * 0.382f;
    std::vector<glm::vec2> rim;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees. The first point has sine 0 and minus cosine -1, which is straight
        // up as y grows downwards; even points are tips, odd ones notches.
        const float a = static_cast<float>(i) * 3.14159265f / 5.0f;
        const float r = i % 2 ? inner : radius;
        rim.push_back(centre + glm::vec2(std::sin(a), -std::cos(a)) * r);
    }
    std::vector<glm::vec2> out;
    for (int i = 0; i < 10; ++i) {
        out.push_back(centre);
        out.push_back(rim[static_cast<std::size_t>(i)]);
        // The remainder joins the last triangle back to the first rim point and so closes the
        // star.
        out.push_back(rim[static_cast<std::size_t>((i + 1) % 10)]);
    }
    return out;
}

// Needs the level from the button's own name and the mode from its parent's, as the best rating is
// looked up by both. A button that lacks either, or a level with no stars yet, gets no row.
std::vector<StarRow> levelButtonStars(const std::vector<UiItem>& widgets, const engine::Preferences& prefs) {
    std::vector<StarRow> out;
    for (const UiItem& item : widgets) {
        const engine::SceneObject* o = objectOf(item);
        if (item.kind != UiItem::Kind::Button || !o) continue;
        const int level = levelOf(o->name());
        const game::RunMode mode = listMode(o->parent());
        if (level < 1 || mode == game::RunMode::None) continue;
        const int stars = game::bestRating(prefs, mode, level);
        if (stars == 0) continue;
        // Along the button's foot, under its number.
        const Rect& r = item.rect;
        // A button 100 by 100 gets a row 70 wide and 30 high, 15 in from the left and 64 down,
        // with 6 left below it. Taller buttons keep the height of 30.
        const float h = std::min(r.h * 0.3f, 30.0f);
        out.push_back({{r.x + r.w * 0.15f, r.y + r.h - h - r.h * 0.06f, r.w * 0.7f, h}, stars});
    }
    return out;
}

// A reason that costs no points stands without a number; one that costs 5 ends in "  -5".
std::string reasonLine(const game::RatingReason& reason) {
    return reason.points ? reason.text + "  -" + std::to_string(reason.points) : reason.text;
}

// Works from the laid-out widgets: it finds the panel, measures the texts and buttons that are its
// direct children, and fits the stars and reasons around them. Nothing comes back for an
// unfinished run, a rating without stars, or while the panel is not among the widgets.
std::optional<CompletionRating> completionRating(const std::vector<UiItem>& widgets,
                                                 const game::RunRecord& run, const game::Rating& rating,
                                                 bool newBest) {
    if (run.outcome != game::RunOutcome::Completed || rating.stars < 1) return std::nullopt;
    const UiItem* panel = nullptr;
    for (const UiItem& item : widgets)
        if (const engine::SceneObject* o = objectOf(item); o && o->name() == "Level Complete") panel = &item;
    if (!panel) return std::nullopt;
    const engine::SceneObject* panelObject = objectOf(*panel);
    // Each starts at the far end of its range, so that the first min or max takes over. A panel
    // without texts counts as having them end at its top edge.
    float textsEnd = panel->rect.y, buttonsTop = panel->rect.y + panel->rect.h, buttonsEnd = panel->rect.y;
    bool anyButton = false;
    for (const UiItem& item : widgets) {
        const engine::SceneObject* o = objectOf(item);
        if (!o || o->parent() != panelObject) continue;
        const Rect& r = item.rect;
        if (item.kind == UiItem::Kind::Button) {
            anyButton = true;
            buttonsTop = std::min(buttonsTop, r.y);
            buttonsEnd = std::max(buttonsEnd, r.y + r.h);
        } else if (item.kind == UiItem::Kind::Text) {
            textsEnd = std::max(textsEnd, r.y + r.h);
        }
    }
    // With no button to measure against, a gap of 100 is assumed: the stars become 64 high and
    // start 18 below the text.
    if (!anyButton) buttonsTop = buttonsEnd = textsEnd + 100.0f;
    CompletionRating c;
    c.newBest = newBest;
    const float mid = panel->rect.x + panel->rect.w * 0.5f;
    // The stars fill the gap between the message and the buttons, as tall as it allows.
    const float gap = std::max(buttonsTop - textsEnd, 0.0f);
    // With texts ending at 300 and buttons starting at 380 the gap is 80, the stars are 64 high
    // and start at 308. A gap under 24 cannot hold even the smallest row, so that goes 8 below the
    // buttons instead.
    const float h = std::clamp(gap * 0.8f, 24.0f, 64.0f);
    const float top = gap >= 24.0f ? textsEnd + (gap - h) * 0.5f : buttonsEnd + 8.0f;
    c.stars = {{mid - h * 2.0f, top, h * 4.0f, h}, rating.stars};
    // Below whichever reaches lower, as the stars may themselves stand under the buttons.
    const float linesTop = std::max(buttonsEnd, top + h) + 12.0f;
    c.lineHeight = 28.0f;
    c.reasons = {mid - 360.0f, linesTop, 720.0f, c.lineHeight};
    // As many as the panel has room for; the clock's line always, then the costliest faults.
    std::vector<game::RatingReason> reasons = rating.reasons;
    // The first reason keeps its place and the sort starts after it; the size test makes sure that
    // there is something after it. Equal costs keep the order of the rating.
    if (reasons.size() > 1)
        std::stable_sort(reasons.begin() + 1, reasons.end(),
                         [](const auto& a, const auto& b) { return a.points > b.points; });
    const float room = panel->rect.y + panel->rect.h - linesTop;
    // Room for 100 holds 3 lines of 28. The minimum of 1 is applied before the cast, so a negative
    // room does not become a huge count.
    const auto fit = static_cast<std::size_t>(std::max(1.0f, std::floor(room / c.lineHeight)));
    // This line counts towards fit: with room for three, the first reason and one more follow it.
    if (newBest) c.lines.push_back("New best for this level");
    for (const game::RatingReason& r : reasons) {
        if (c.lines.size() >= fit) break;
        c.lines.push_back(reasonLine(r));
    }
    return c;
}

}  // namespace frontend
