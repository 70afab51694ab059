/*
 * Paints the flat layers of a frame: scene widgets, touch controls, settings and short notes. Each
 * function takes state worked out elsewhere, converts canvas units to pixels through CanvasFit and
 * issues shapes and text to UiRenderer in back-to-front order. The helpers at the top work at two
 * levels: button takes canvas units, while ring and bar take pixels. Nothing is stored here
 * between calls.
 */
#include "frontend/gl/Painter.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Widgets.h"

namespace frontend::gl {
namespace {

// Dark text on light fills, light text on dark ones.
engine::Color labelColor(const engine::Color& fill) {
    // Weighted brightness, with green counting most. The settings' yellow (0.95, 0.75, 0.2) gives
    // about 0.75 and gets dark text; the overlay buttons' blue (0.2, 0.5, 0.9) gives about 0.45
    // and gets white.
    const float luma = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
    return luma > 0.55f ? engine::Color{0.08f, 0.08f, 0.1f, 1.0f} : engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

// Takes the rectangle and font size in canvas units and scales both here, so callers must not pass
// pixels.
void button(UiRenderer& ui, const CanvasFit& fit, const Rect& r, const engine::Color& fill,
            const std::string& label, float fontSize) {
    ui.framedRect(fit.toPixels(r), fill, std::max(1.0f, 3.0f * fit.scale));
    if (!label.empty()) ui.text(label, fit.toPixels(r), fontSize * fit.scale, labelColor(fill));
}

constexpr float kRadiansPerDegree = 0.01745329252f;

// A ring of `segments` quads between two radii, as triangles, in pixels.
void ring(UiRenderer& ui, glm::vec2 centre, float inner, float outer, const engine::Color& c) {
    // Each segment is two triangles, six points, so a ring holds 288. Angle 0 points up because y
    // grows downwards, hence the minus before the cosine. With an inner radius of 0 the second
    // triangle of each segment collapses and the ring becomes a filled disc.
    constexpr int kSegments = 48;
    std::vector<glm::vec2> points;
    points.reserve(kSegments * 6);
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / kSegments;
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
        const glm::vec2 d0{std::sin(a0), -std::cos(a0)}, d1{std::sin(a1), -std::cos(a1)};
        const glm::vec2 p0 = centre + d0 * inner, p1 = centre + d0 * outer;
        const glm::vec2 p2 = centre + d1 * outer, p3 = centre + d1 * inner;
        points.insert(points.end(), {p0, p1, p2, p0, p2, p3});
    }
    ui.triangles(points, c);
}

// A bar from `from` to `to`, `width` across, in pixels.
void bar(UiRenderer& ui, glm::vec2 from, glm::vec2 to, float width, const engine::Color& c) {
    const glm::vec2 along = to - from;
    const float length = std::hypot(along.x, along.y);
    // A bar without length has no direction, and the next line would divide by zero.
    if (length <= 0.0f) return;
    // Turns the bar's direction by a quarter and scales it to half the width, so the corners lie
    // evenly on both sides of the line.
    const glm::vec2 side = glm::vec2{-along.y, along.x} * (width * 0.5f / length);
    ui.triangles({from + side, to + side, to - side, from + side, to - side, from - side}, c);
}

// The wheel seen from the seat: a rim, three spokes and a hub, and a mark at
// the rim's top so that its turn reads at a glance.
void paintWheel(UiRenderer& ui, const CanvasFit& fit, const WheelPlace& place, float degrees, bool held) {
    const glm::vec2 centre{fit.offsetX + place.x * fit.scale, fit.offsetY + place.y * fit.scale};
    const float r = place.radius * fit.scale;
    const float a = held ? 0.85f : 0.6f;
    const engine::Color dark{0.1f, 0.1f, 0.12f, a}, light{0.92f, 0.92f, 0.95f, a};
    ring(ui, centre, r * 0.78f, r, dark);
    // Unit vector at `turn` degrees clockwise from the top of the wheel, with the wheel's own
    // angle added so that all parts rotate together. With the wheel straight, 90 gives (1, 0), the
    // right-hand side.
    auto towards = [&](float turn) {
        const float rad = (degrees + turn) * kRadiansPerDegree;
        return glm::vec2{std::sin(rad), -std::cos(rad)};
    };
    // The spokes to the rim's left, right and bottom, as a bus wheel has them.
    for (const float turn : {-90.0f, 90.0f, 180.0f})
        bar(ui, centre + towards(turn) * (r * 0.2f), centre + towards(turn) * (r * 0.8f), r * 0.16f, dark);
    // The hub reaches 0.24 of the radius and the spokes start at 0.2, so no gap shows between
    // them. At the other end they run to 0.8, just into the rim that begins at 0.78.
    ring(ui, centre, 0.0f, r * 0.24f, dark);
    // Drawn after the rim, which it crosses from edge to edge; any earlier and the rim would cover
    // it.
    bar(ui, centre + towards(0.0f) * (r * 0.77f), centre + towards(0.0f) * (r * 1.0f), r * 0.2f,
        {1.0f, 0.6f, 0.1f, held ? 1.0f : 0.85f});
    ring(ui, centre, r * 0.97f, r, light);
}

}  // namespace

void paintWidgets(UiRenderer& ui, const CanvasFit& fit, const std::vector<UiItem>& items,
                  const engine::Button* pressed) {
    // Items are painted in list order, so a later item lies over an earlier one.
    for (const UiItem& item : items) {
        switch (item.kind) {
            case UiItem::Kind::Image:
                ui.rect(fit.toPixels(item.rect), item.color);
                break;
            case UiItem::Kind::Text:
                ui.text(item.text, fit.toPixels(item.rect), item.fontSize * fit.scale, item.color);
                break;
            case UiItem::Kind::Button: {
                // An item of kind Button must carry a button pointer: it is dereferenced without a
                // test.
                const ButtonLook look = lookOf(*item.button, pressed);
                const engine::Color fill = shade(item.color, look);
                // Half the button's height, capped at 30: a button 40 high gets 20, one 80 high
                // gets 30.
                const float size = std::min(30.0f, item.rect.h * 0.5f);
                ui.framedRect(fit.toPixels(item.rect), fill, std::max(1.0f, 3.0f * fit.scale));
                if (!item.text.empty()) {
                    // Chosen from the unshaded colour, so the label does not flip between dark and
                    // light when the look changes.
                    engine::Color c = labelColor(item.color);
                    if (look == ButtonLook::Disabled) c.a *= 0.5f;
                    ui.text(item.text, fit.toPixels(item.rect), size * fit.scale, c);
                }
                break;
            }
        }
    }
}

void paintTouchControls(UiRenderer& ui, const CanvasFit& fit, const TouchState& held,
                        const std::vector<UiItem>& over, TouchSteering steering, const SteeringWheel* wheel,
                        bool standing) {
    for (const TouchButton& b : touchButtons(fit.width, fit.height, steering)) {
        // Only the centre is tested: a control overlapped at its edge is still drawn.
        if (uiUnder(over, b.rect.centerX(), b.rect.centerY())) continue;
        const bool down =
            (b.action == Action::SteerLeft && held.left) || (b.action == Action::SteerRight && held.right) ||
            (b.action == Action::Brake && held.brake) ||
            (b.action == Action::Accelerate && held.accelerate) ||
            (b.action == Action::Camera && held.camera) || (b.action == Action::Reset && held.reset) ||
            (b.action == Action::Horn && held.horn) ||
            (b.action == Action::IndicatorLeft && held.indicatorLeft) ||
            (b.action == Action::IndicatorRight && held.indicatorRight) ||
            (b.action == Action::Handbrake && held.handbrake);
        const float alpha = down ? 0.75f : 0.45f;
        const std::string label = b.action == Action::Brake && standing ? "Reverse" : b.label;
        ui.rect(fit.toPixels(b.rect), {0.1f, 0.1f, 0.12f, alpha});
        // A long word shrinks to its button rather than run over the next.
        float size = 34.0f * fit.scale;
        // Leaves 6 units free on either side. Text width is taken to grow in step with size, so a
        // label 120 wide with room for 90 is drawn at three quarters of its size.
        const float room = (b.rect.w - 12.0f) * fit.scale;
        if (const float natural = ui.font().lineWidth(label, size); natural > room) size *= room / natural;
        ui.text(label, fit.toPixels(b.rect), size, {1, 1, 1, down ? 1.0f : 0.8f});
    }
    // The wheel needs both a place in this layout and a wheel to read the angle from; without
    // either, only the buttons appear.
    if (const auto place = touchWheel(fit.width, fit.height, steering); place && wheel) {
        if (!uiUnder(over, place->x, place->y)) paintWheel(ui, fit, *place, wheel->degrees(), wheel->held());
    }
}

void paintSettings(UiRenderer& ui, const CanvasFit& window, const SettingsScreen& screen, const Settings& s,
                   int pressedId) {
    // The dimming veil uses the window's own fit to cover the whole canvas. The panel and
    // everything on it use the fit derived on the next line, so the two must not be mixed.
    ui.rect(window.toPixels({0, 0, window.width, window.height}), {0, 0, 0, 0.55f});
    const CanvasFit fit = SettingsScreen::fit(window);
    ui.framedRect(fit.toPixels(screen.panel()), {0.16f, 0.18f, 0.24f, 0.97f}, 3.0f * fit.scale);
    bool title = true;
    // The first label is drawn as the title, in the larger size, so the order in which labels()
    // returns them matters.
    for (const auto& [r, text] : screen.labels(s)) {
        const Rect p = fit.toPixels(r);
        const float size = (title ? 34.0f : 22.0f) * fit.scale;
        // textLeft takes a point rather than a box, so the line is centred vertically by hand.
        ui.textLeft(text, p.x, p.y + (p.h - ui.font().lineHeight(size)) * 0.5f, size, {1, 1, 1, 1});
        title = false;
    }
    for (const OverlayButton& b : screen.buttons(s)) {
        const engine::Color fill =
            b.id == pressedId ? engine::Color{0.65f, 0.5f, 0.1f, 1} : engine::Color{0.95f, 0.75f, 0.2f, 1};
        button(ui, fit, b.rect, fill, b.label, 22.0f);
    }
}

void paintOverlayButtons(UiRenderer& ui, const CanvasFit& fit, const std::vector<OverlayButton>& buttons,
                         int pressedId) {
    for (const OverlayButton& b : buttons) {
        // Blue, apart from the level's own orange and grey buttons around them.
        const engine::Color fill =
            b.id == pressedId ? engine::Color{0.1f, 0.3f, 0.6f, 1} : engine::Color{0.2f, 0.5f, 0.9f, 1};
        button(ui, fit, b.rect, fill, b.label, 24.0f);
    }
}

void paintNote(UiRenderer& ui, const CanvasFit& fit, const std::string& text, bool middle) {
    const float size = (middle ? 30.0f : 18.0f) * fit.scale;
    // The strip is measured from the text at its final pixel size, with 10 units of padding at
    // each side and 5 above and below.
    const float w = ui.font().lineWidth(text, size) + 20.0f * fit.scale;
    const float h = ui.font().lineHeight(size) + 10.0f * fit.scale;
    Rect r = middle ? Rect{fit.offsetX + (fit.width * fit.scale - w) * 0.5f,
                           fit.offsetY + (fit.height * fit.scale - h) * 0.5f, w, h}
                    : Rect{fit.offsetX + 8.0f * fit.scale, fit.offsetY + 8.0f * fit.scale, w, h};
    ui.rect(r, {0, 0, 0, 0.6f});
    ui.text(text, r, size, {1, 1, 1, 1});
}

void paintNotice(UiRenderer& ui, const CanvasFit& fit, const std::string& text) {
    // The widest strip wanted, 96% of the canvas, in pixels.
    const float most = fit.width * 0.96f * fit.scale;
    float size = 20.0f * fit.scale;
    // A long reason (a path) shrinks to fit rather than run off the screen.
    const float natural = ui.font().lineWidth(text, size) + 20.0f * fit.scale;
    if (natural > most) size *= most / natural;
    // Measured again, since the size may just have been reduced.
    const float w = ui.font().lineWidth(text, size) + 20.0f * fit.scale;
    const float h = ui.font().lineHeight(size) + 10.0f * fit.scale;
    const Rect r{fit.offsetX + (fit.width * fit.scale - w) * 0.5f, fit.offsetY + 8.0f * fit.scale, w, h};
    ui.rect(r, {0.55f, 0.08f, 0.05f, 0.85f});
    ui.text(text, r, size, {1, 1, 1, 1});
}

}  // namespace frontend::gl
