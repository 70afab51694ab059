#pragma once

// The virtual canvas of the UI and the widgets of a scene laid out and hit in
// it. The canvas fills the window: its short side is 720 units and its long
// side at least 1280, so a 16:9 landscape window is exactly the 1280x720 the
// scenes are drawn for and a 9:16 portrait one is 720x1280. Root widgets keep
// to the canvas edges they are anchored to, and a widget may have a layout of
// its own for portrait canvases (UiLayouts).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Assets.h"

namespace engine {
class Scene;
class Widget;
class Button;
}  // namespace engine

namespace frontend {

inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    float centerX() const { return x + w * 0.5f; }
    float centerY() const { return y + h * 0.5f; }
};

// Canvas units to window pixels: one scale for both axes.
struct CanvasFit {
    float scale = 1.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = kCanvasWidth, height = kCanvasHeight;  // the canvas, in canvas units

    // The window's canvas: it fills the window, no bars.
    static CanvasFit forWindow(int pixelWidth, int pixelHeight);
    // A 1280x720 frame at `scale` pixels a unit, centred on the window (its
    // edges may lie outside): for screens drawn for that frame alone, which
    // keep their look at any window shape.
    static CanvasFit centredFrame(int pixelWidth, int pixelHeight, float scale);
    // That frame fitted whole, with bars on the long side.
    static CanvasFit wholeFrame(int pixelWidth, int pixelHeight);
    bool portrait() const { return height > width; }
    void toCanvas(float px, float py, float& cx, float& cy) const {
        cx = (px - offsetX) / scale;
        cy = (py - offsetY) / scale;
    }
    Rect toPixels(const Rect& r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }
};

// Where a widget keeps to as its parent (or, at the root, the canvas) grows
// beyond the size it was laid out for: each of x and y runs from 0 (the
// left or top edge) to 1, min and max apart to stretch with it. The centre,
// 0.5, is the default.
struct Anchors {
    float minX = 0.5f, minY = 0.5f, maxX = 0.5f, maxY = 0.5f;
    friend bool operator==(const Anchors&, const Anchors&) = default;
};

// A widget's layout, as in the scene file: centre and size, in its parent's
// frame, laid out for a canvas of the reference size.
struct WidgetLayout {
    float x = 0, y = 0, w = 0, h = 0;
    Anchors anchors;
};

struct WidgetPlacement {
    std::optional<Anchors> anchors;        // in both orientations, unless the portrait one gives its own
    std::optional<WidgetLayout> portrait;  // laid out for a 720x1280 canvas
};

// The placements of the widgets of every scene, by scene name and the path of
// the widget's object ("Main Menu/Rate Us"). Made by the content generator.
class UiLayouts {
  public:
    // False with the file and the place in `error` for a file that cannot be
    // used; the layouts are then empty and every widget keeps the defaults.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& source, std::string& error);
    const WidgetPlacement* find(std::string_view scene, std::string_view path) const;
    bool empty() const { return scenes_.empty(); }

  private:
    std::map<std::string, std::map<std::string, WidgetPlacement, std::less<>>, std::less<>> scenes_;
};

// What laying out needs besides the widgets: the canvas and the placements.
struct LayoutContext {
    float width = kCanvasWidth, height = kCanvasHeight;
    const UiLayouts* layouts = nullptr;
    std::string_view scene;

    static LayoutContext of(const CanvasFit& fit, const UiLayouts* layouts, std::string_view scene) {
        return {fit.width, fit.height, layouts, scene};
    }
    bool portrait() const { return height > width; }
};

enum class ButtonLook { Normal, Pressed, Disabled };

// One widget to draw, in drawing order (scene order: later ones on top).
struct UiItem {
    enum class Kind { Image, Button, Text } kind = Kind::Image;
    Rect rect;
    engine::Color color;
    std::string text;  // a Text's text or a Button's label
    float fontSize = 28.0f;
    const engine::Widget* widget = nullptr;
    engine::Button* button = nullptr;  // for Button items
};

// A widget's rect in canvas units: its centre is relative to the nearest
// ancestor widget's centre, or to the canvas's top-left corner at the root,
// moved and stretched by its anchors as that ancestor (or the canvas) grows.
Rect canvasRect(const engine::Widget& w, const LayoutContext& canvas = {});

// The widgets of active objects, enabled, in scene order.
std::vector<UiItem> layoutUi(const engine::Scene& scene, const LayoutContext& canvas = {});

// The button a press at a canvas point reaches: the topmost image or button
// under it decides, and a click on a button's child goes to the button. Texts
// let presses through. nullptr when nothing clickable is hit.
engine::Button* hitButton(const std::vector<UiItem>& items, float cx, float cy);

// The UI takes a press at a canvas point: an image or a button lies under it
// (whether or not it leads to a button), so what lies beneath, such as the
// touch controls under a pause panel, does not get it.
bool uiUnder(const std::vector<UiItem>& items, float cx, float cy);

ButtonLook lookOf(const engine::Button& b, const engine::Button* pressed);
engine::Color shade(const engine::Color& c, ButtonLook look);

}  // namespace frontend
