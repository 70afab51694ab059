#pragma once

// The 1280x720 virtual canvas of the UI, fitted into the window whole and
// centred, and the widgets of a scene laid out and hit in it.
#include <string>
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

// Canvas units to window pixels: one scale for both axes, bars on the long side.
struct CanvasFit {
    float scale = 1.0f;
    float offsetX = 0.0f, offsetY = 0.0f;

    static CanvasFit forWindow(int pixelWidth, int pixelHeight);
    void toCanvas(float px, float py, float& cx, float& cy) const {
        cx = (px - offsetX) / scale;
        cy = (py - offsetY) / scale;
    }
    Rect toPixels(const Rect& r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }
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
// ancestor widget's centre, or to the canvas's top-left corner at the root.
Rect canvasRect(const engine::Widget& w);

// The widgets of active objects, enabled, in scene order.
std::vector<UiItem> layoutUi(const engine::Scene& scene);

// The button a press at a canvas point reaches: the topmost image or button
// under it decides, and a click on a button's child goes to the button. Texts
// let presses through. nullptr when nothing clickable is hit.
engine::Button* hitButton(const std::vector<UiItem>& items, float cx, float cy);

ButtonLook lookOf(const engine::Button& b, const engine::Button* pressed);
engine::Color shade(const engine::Color& c, ButtonLook look);

}  // namespace frontend
