#include "frontend/gl/HudPainter.h"

#include <algorithm>
#include <string>

namespace frontend::gl {
namespace {

// The arrow takes the colour of what it points at, a little lighter so that it
// stands out against its dark rim; the orange stays clear of the buttons' own.
engine::Color guideColor(GuideKind kind) {
    switch (kind) {
        case GuideKind::PickUp:
            return {0.35f, 0.7f, 1.0f, 1.0f};
        case GuideKind::DropOff:
            return {1.0f, 0.5f, 0.2f, 1.0f};
        case GuideKind::Gate:
            break;
    }
    return {0.3f, 0.9f, 0.45f, 1.0f};
}

// The guide keeps to the top centre of any canvas; in portrait the tip line
// above it runs to two lines, so everything under it moves down by one.
glm::vec2 hudShift(const CanvasFit& fit) {
    return {(fit.width - kCanvasWidth) * 0.5f, fit.portrait() ? kPortraitHudDrop : 0.0f};
}

}  // namespace

void paintGuide(UiRenderer& ui, const CanvasFit& fit, const std::optional<Guide>& guide) {
    if (!guide) return;
    const glm::vec2 shift = hudShift(fit);
    const glm::vec2 center = glm::vec2(fit.offsetX, fit.offsetY) + (kGuideArrowCenter + shift) * fit.scale;
    const float size = kGuideArrowSize * fit.scale;
    // A dark rim: the same arrow a little larger, underneath.
    ui.triangles(arrowTriangles(center, size + std::max(1.5f, 3.0f * fit.scale), guide->bearing),
                 {0.02f, 0.03f, 0.05f, 0.9f});
    ui.triangles(arrowTriangles(center, size, guide->bearing), guideColor(guide->kind));
    // No backing, so that the road ahead shows through; a shadow keeps the figure readable.
    const std::string label = distanceLabel(guide->distance);
    const float shadow = std::max(1.0f, 2.0f * fit.scale);
    const Rect box =
        fit.toPixels({kGuideLabel.x + shift.x, kGuideLabel.y + shift.y, kGuideLabel.w, kGuideLabel.h});
    ui.text(label, {box.x + shadow, box.y + shadow, box.w, box.h}, 20.0f * fit.scale,
            {0.0f, 0.0f, 0.0f, 0.8f});
    // Off-white: kept apart from the pure white of the game's own texts.
    ui.text(label, box, 20.0f * fit.scale, {0.9f, 0.93f, 0.97f, 1.0f});
}

void paintHold(UiRenderer& ui, const CanvasFit& fit, const game::StationHold& hold) {
    const std::string_view line = holdLine(hold.phase);
    if (line.empty()) return;
    const bool go = hold.phase == game::HoldPhase::Go;
    const float size = 26.0f * fit.scale;
    const float w = ui.font().lineWidth(line, size) + 48.0f * fit.scale;
    const float h = kHoldLineHeight * fit.scale;
    const Rect box{fit.offsetX + (fit.width * fit.scale - w) * 0.5f,
                   fit.offsetY + (kHoldLineTop + hudShift(fit).y) * fit.scale, w, h};
    // Opaque, so the line reads the same over a bright sky or a dark shelter.
    const engine::Color waiting{0.07f, 0.2f, 0.33f, 1.0f};
    const engine::Color drive{0.13f, 0.6f, 0.27f, 1.0f};
    ui.framedRect(box, go ? drive : waiting, std::max(1.0f, 2.0f * fit.scale));
    ui.text(line, box, size, {1.0f, 1.0f, 1.0f, 1.0f});
}

void paintTurnHint(UiRenderer& ui, const CanvasFit& fit, const std::optional<game::TurnHint>& turn,
                   const game::StationHold& hold) {
    if (!turn || !holdLine(hold.phase).empty()) return;
    const std::string line = game::turnLine(*turn);
    const float size = 26.0f * fit.scale;
    const float arrowRoom = 44.0f * fit.scale;
    const float w = ui.font().lineWidth(line, size) + 40.0f * fit.scale + arrowRoom;
    const float h = kHoldLineHeight * fit.scale;
    const Rect box{fit.offsetX + (fit.width * fit.scale - w) * 0.5f,
                   fit.offsetY + (kHoldLineTop + hudShift(fit).y) * fit.scale, w, h};
    ui.framedRect(box, {0.05f, 0.07f, 0.1f, 0.8f}, std::max(1.0f, 2.0f * fit.scale));
    const glm::vec2 arrowAt(box.x + 14.0f * fit.scale + arrowRoom * 0.5f, box.y + h * 0.5f);
    ui.triangles(arrowTriangles(arrowAt, 15.0f * fit.scale, turn->turn == game::Turn::Right ? 90.0f : -90.0f),
                 {0.3f, 0.9f, 1.0f, 1.0f});
    ui.text(line, {box.x + arrowRoom, box.y, w - arrowRoom, h}, size, {1.0f, 1.0f, 1.0f, 1.0f});
}

void paintRunCoins(UiRenderer& ui, const CanvasFit& fit, const std::string& line) {
    if (line.empty()) return;
    // The same backing as the scene's clock and gates boxes, and their coin yellow.
    ui.rect(fit.toPixels(kRunCoinsBox), {0.05f, 0.07f, 0.1f, 0.7f});
    ui.text(line, fit.toPixels(kRunCoinsBox), 28.0f * fit.scale, {1.0f, 0.85f, 0.2f, 1.0f});
}

void paintRedLightNotice(UiRenderer& ui, const CanvasFit& fit, std::string_view line) {
    if (line.empty()) return;
    const Rect box = fit.toPixels(kRedLightNoticeBox);
    ui.framedRect(box, {0.75f, 0.08f, 0.06f, 0.92f}, std::max(1.0f, 2.0f * fit.scale));
    ui.text(line, box, 30.0f * fit.scale, {1.0f, 1.0f, 1.0f, 1.0f});
}

void paintDashboard(UiRenderer& ui, const CanvasFit& fit, const std::optional<Dashboard>& dashboard) {
    if (!dashboard) return;
    const Dashboard& d = *dashboard;
    const Rect canvasBox = dashboardBox(fit.width, fit.height, d.full);
    const Rect box = fit.toPixels(canvasBox);
    const float s = fit.scale;
    ui.framedRect(box, {0.04f, 0.05f, 0.07f, 0.85f}, std::max(1.0f, 2.0f * s));
    const engine::Color white{0.95f, 0.96f, 0.98f, 1.0f};
    const engine::Color dim{0.6f, 0.63f, 0.68f, 1.0f};
    // The speed in the middle, the gear to its right, as the needle's hub and the selector sit.
    const float mid = canvasBox.x + canvasBox.w * 0.5f;
    const float speedW = 130.0f, gearW = 48.0f;
    const Rect speed =
        fit.toPixels({mid - speedW * 0.5f - 24.0f, canvasBox.y + 4.0f, speedW, canvasBox.h * 0.62f});
    const Rect unit = fit.toPixels(
        {mid - speedW * 0.5f - 24.0f, canvasBox.y + canvasBox.h * 0.6f, speedW, canvasBox.h * 0.34f});
    const Rect gear =
        fit.toPixels({mid + speedW * 0.5f - 14.0f, canvasBox.y + canvasBox.h * 0.5f - 26.0f, gearW, 52.0f});
    ui.text(std::to_string(d.instruments.speed), speed, (d.full ? 54.0f : 40.0f) * s, white);
    ui.text(game::unitLabel(d.unit), unit, 20.0f * s, dim);
    const engine::Color gearColor = d.instruments.gear == 'R'   ? engine::Color{1.0f, 0.45f, 0.3f, 1.0f}
                                    : d.instruments.gear == 'D' ? engine::Color{0.4f, 0.9f, 0.5f, 1.0f}
                                                                : dim;
    ui.framedRect(gear, {0.1f, 0.11f, 0.14f, 1.0f}, std::max(1.0f, 1.5f * s));
    ui.text(std::string(1, d.instruments.gear), gear, 34.0f * s, gearColor);
    if (!d.full) return;
    // The tell-tales: green arrows at either end, the head lamps' blue lamp under the right one.
    const engine::Color off{0.16f, 0.2f, 0.18f, 1.0f};
    const engine::Color green{0.25f, 0.95f, 0.35f, 1.0f};
    auto arrow = [&](float cx, float dir, bool lit) {
        const float cy = canvasBox.y + 40.0f;
        std::vector<glm::vec2> tri = {
            {cx + dir * 26.0f, cy}, {cx - dir * 4.0f, cy - 22.0f}, {cx - dir * 4.0f, cy + 22.0f}};
        for (glm::vec2& p : tri) p = glm::vec2(fit.offsetX, fit.offsetY) + p * s;
        ui.triangles(tri, lit ? green : off);
        ui.rect(fit.toPixels({dir > 0 ? cx - 24.0f : cx + 4.0f, cy - 8.0f, 20.0f, 16.0f}), lit ? green : off);
    };
    arrow(canvasBox.x + 44.0f, -1.0f, d.lamps.indicatorLeft);
    arrow(canvasBox.x + canvasBox.w - 44.0f, 1.0f, d.lamps.indicatorRight);
    const Rect head = fit.toPixels({canvasBox.x + canvasBox.w - 78.0f, canvasBox.y + 74.0f, 64.0f, 34.0f});
    ui.framedRect(head, d.lamps.head ? engine::Color{0.2f, 0.45f, 1.0f, 1.0f} : off,
                  std::max(1.0f, 1.5f * s));
    ui.text("LIGHT", head, 15.0f * s, d.lamps.head ? white : dim);
}

void paintGarageBadge(UiRenderer& ui, const CanvasFit& fit, std::string_view badge) {
    if (badge.empty()) return;
    const bool selected = badge == "Selected";
    const engine::Color owned{0.2f, 0.36f, 0.6f, 1.0f};
    ui.framedRect(fit.toPixels(kGarageBadge), selected ? kSwitchLit : owned,
                  std::max(1.0f, 2.0f * fit.scale));
    ui.text(badge, fit.toPixels(kGarageBadge), 32.0f * fit.scale, {1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace frontend::gl
