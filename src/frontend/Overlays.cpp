#include "frontend/Overlays.h"

#include <algorithm>
#include <cmath>

namespace frontend {

bool showTouchControls(int pixelWidth, int pixelHeight, bool touched) {
    if (touched) return true;
    if (pixelHeight <= 0) return false;
    const float aspect = static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
    return aspect >= 1.9f || aspect < 1.0f;
}

std::vector<TouchButton> touchButtons(float w, float h) {
    // Thumb-sized, in the bottom corners: steering left, pedals right. The
    // camera and the reset, pressed now and then, sit out of the thumbs' way:
    // in landscape under the levels' own buttons in the top-right corner; in
    // portrait, where the tip line runs across the top, over the pedals. The
    // horn sits beside them, the indicators over the steering thumb.
    const float top = h > w ? h - 330 : 140;
    // In portrait the free drive's Controls button sits right over the steering.
    const float signals = h > w ? h - 370 : h - 270;
    return {
        {Action::SteerLeft, {40, h - 180, 140, 140}, "<"},
        {Action::SteerRight, {200, h - 180, 140, 140}, ">"},
        {Action::Brake, {w - 340, h - 180, 140, 140}, "Brake"},
        {Action::Accelerate, {w - 180, h - 220, 140, 180}, "Go"},
        {Action::Camera, {w - 130, top, 100, 90}, "View"},
        {Action::Reset, {w - 240, top, 100, 90}, "Reset"},
        {Action::Horn, {w - 350, top, 100, 90}, "Horn"},
        {Action::IndicatorLeft, {40, signals, 140, 76}, "<<"},
        {Action::IndicatorRight, {200, signals, 140, 76}, ">>"},
    };
}

const std::vector<TouchButton>& touchButtons() {
    static const std::vector<TouchButton> buttons = touchButtons(kCanvasWidth, kCanvasHeight);
    return buttons;
}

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
                default:
                    break;
            }
        }
    return t;
}

void touchDown(const std::vector<TouchButton>& buttons, float cx, float cy, engine::InputFrame& frame) {
    for (const TouchButton& b : buttons)
        if (b.rect.contains(cx, cy))
            if (const auto a = frameAction(b.action)) frame.press(*a);
}

bool TouchPointers::down(Id id, float cx, float cy, const std::vector<TouchButton>& buttons,
                         engine::InputFrame& frame) {
    const bool on = std::any_of(buttons.begin(), buttons.end(),
                                [&](const TouchButton& b) { return b.rect.contains(cx, cy); });
    if (!on) {
        points_.erase(id);
        return false;
    }
    points_[id] = {cx, cy};
    touchDown(buttons, cx, cy, frame);
    return true;
}

void TouchPointers::move(Id id, float cx, float cy) {
    // Sliding a thumb from one pedal to the other changes pedal, as on a phone.
    if (auto it = points_.find(id); it != points_.end()) it->second = {cx, cy};
}

bool TouchPointers::up(Id id) {
    return points_.erase(id) != 0;
}

TouchState TouchPointers::state(const std::vector<TouchButton>& buttons) const {
    std::vector<std::pair<float, float>> points;
    points.reserve(points_.size());
    for (const auto& [id, p] : points_) points.push_back(p);
    return touchStateFor(buttons, points);
}

const std::vector<std::pair<int, int>>& resolutions() {
    static const std::vector<std::pair<int, int>> sizes = {
        {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    return sizes;
}

std::vector<std::pair<int, int>> resolutions(int displayWidth, int displayHeight) {
    std::vector<std::pair<int, int>> out;
    for (const auto& [w, h] : resolutions())
        if (displayWidth <= 0 || displayHeight <= 0 || (w <= displayWidth && h <= displayHeight))
            out.push_back({w, h});
    if (out.empty())
        out.push_back(fitToDisplay(resolutions().front().first, resolutions().front().second, displayWidth,
                                   displayHeight));
    return out;
}

std::pair<int, int> fitToDisplay(int width, int height, int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0 || (width <= displayWidth && height <= displayHeight))
        return {width, height};
    const double k =
        std::min(static_cast<double>(displayWidth) / width, static_cast<double>(displayHeight) / height);
    auto side = [k](int v, int most) { return std::clamp(static_cast<int>(std::lround(v * k)), 1, most); };
    return {side(width, displayWidth), side(height, displayHeight)};
}

namespace {
// Tight enough for every binding row above the notice and the Close button.
constexpr float kRowHeight = 28.0f;
constexpr float kRowGap = 4.0f;
// The rows before the key bindings.
constexpr int kMachineRows = 7;
constexpr float kTop = 110.0f;
constexpr float kLabelX = 300.0f;
constexpr float kButtonX = 720.0f;

Rect row(int i, float x, float w) {
    return {x, kTop + static_cast<float>(i) * (kRowHeight + kRowGap), w, kRowHeight};
}

// The key bindings take two columns under the other settings: one column of
// every action would run past the Close button.
constexpr int kBindingRows = 8;
Rect bindingLabel(int i) {
    return i < kBindingRows ? row(kMachineRows + i, kLabelX, 250)
                            : row(kMachineRows + i - kBindingRows, 680, 220);
}
Rect bindingButton(int i) {
    return i < kBindingRows ? row(kMachineRows + i, 560, 100)
                            : row(kMachineRows + i - kBindingRows, 900, 100);
}

// The map's rows share the second binding column's free rows, under its keys.
constexpr int kMapRow = kMachineRows + kActionCount - kBindingRows;
Rect mapLabel(int i) {
    return row(kMapRow + i, 680, 220);
}
Rect mapButton(int i) {
    return row(kMapRow + i, 900, 100);
}

std::string keyList(const KeyBindings& b, Action a) {
    std::string out;
    for (const std::string& k : b.keys(a)) out += (out.empty() ? "" : ", ") + k;
    return out.empty() ? "(none)" : out;
}

int resolutionIndex(const std::vector<std::pair<int, int>>& r, const Settings& s) {
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].first == s.width && r[i].second == s.height) return static_cast<int>(i);
    return -1;
}
}  // namespace

CanvasFit SettingsScreen::fit(const CanvasFit& window) {
    const float pixelWidth = window.width * window.scale, pixelHeight = window.height * window.scale;
    // The panel with a margin, not the whole frame, has to fit: a portrait
    // window shows it nearly full width.
    const float scale = std::min({window.scale, pixelWidth / 800.0f, pixelHeight / 720.0f});
    return CanvasFit::centredFrame(static_cast<int>(std::lround(pixelWidth)),
                                   static_cast<int>(std::lround(pixelHeight)), scale);
}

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
    out.push_back({row(4, kLabelX, 400), "Frame rate cap " + std::to_string(s.frameRateCap == 30 ? 30 : 60)});
    const std::string level = qualityName(s.quality);
    out.push_back({row(5, kLabelX, 400),
                   "Quality: " + std::string(1, static_cast<char>(level[0] - 'a' + 'A')) + level.substr(1)});
    out.push_back(
        {row(6, kLabelX, 400),
         "Render scale " + std::to_string(static_cast<int>(std::lround(s.renderScale * 100))) + "%"});
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        const std::string text = waiting_ == a ? std::string(actionName(a)) + ": press a key (Esc cancels)"
                                               : std::string(actionName(a)) + ": " + keyList(s.bindings, a);
        out.push_back({bindingLabel(i), text});
    }
    out.push_back({mapLabel(0), std::string("Map: ") + mapModeName(s.map)});
    out.push_back({mapLabel(1), std::string("Route line: ") + (s.routeLine ? "on" : "off")});
    // Between the last row and the Close button.
    if (!notice_.empty()) out.push_back({{kLabelX, 592, 680, 26}, notice_});
    return out;
}

std::vector<OverlayButton> SettingsScreen::buttons(const Settings&) const {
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
    for (int i = 0; i < kActionCount; ++i) out.push_back({FirstBinding + i, bindingButton(i), "Change"});
    out.push_back({MapChoice, mapButton(0), "Next"});
    out.push_back({RouteLine, mapButton(1), "Switch"});
    out.push_back({Close, {540, 620, 200, 48}, "Close"});
    return out;
}

bool SettingsScreen::press(int id, Settings& s) {
    const auto sizes = resolutions(displayWidth_, displayHeight_);
    const int n = static_cast<int>(sizes.size());
    auto pick = [&](int i) {
        s.width = sizes[static_cast<std::size_t>(std::clamp(i, 0, n - 1))].first;
        s.height = sizes[static_cast<std::size_t>(std::clamp(i, 0, n - 1))].second;
    };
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
            const float next = id == RenderScaleUp ? std::floor(tenths + 1.001f) : std::ceil(tenths - 1.001f);
            s.renderScale = std::clamp(next, 5.0f, 10.0f) / 10.0f;
            return true;
        }
        case MapChoice:
            // North up, heading up, off and round again.
            s.map = s.map == MapMode::NorthUp     ? MapMode::HeadingUp
                    : s.map == MapMode::HeadingUp ? MapMode::Off
                                                  : MapMode::NorthUp;
            return true;
        case RouteLine:
            s.routeLine = !s.routeLine;
            return true;
        default:
            if (id >= FirstBinding && id < FirstBinding + kActionCount)
                waiting_ = static_cast<Action>(id - FirstBinding);
            return false;
    }
}

bool SettingsScreen::key(const std::string& name, Settings& s) {
    if (!open_) return false;
    if (waiting_) {
        // Escape cancels a change unless it is the back key being changed; F-keys stay the front end's.
        const bool reserved = name == "F10" || name == "F11" || name == "F12";
        if (name == "Escape" && waiting_ != Action::Back) {
            waiting_.reset();
        } else if (!reserved) {
            notice_ = s.bindings.bind(*waiting_, name);
            waiting_.reset();
        }
        return true;
    }
    if (name == "Escape" || name == "F10") open_ = false;
    return true;
}

}  // namespace frontend
