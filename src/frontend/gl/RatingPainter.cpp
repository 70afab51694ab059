/*
 * Draws star ratings and the text that explains them. paintStars does the drawing for one row, and
 * both the level list and the completion panel go through it, so they look alike. Positions arrive
 * in canvas units and become pixels here.
 */
#include "frontend/gl/RatingPainter.h"

#include <algorithm>

namespace frontend::gl {

// Gold for the stars earned; the others stay as dark shapes, so that a
// one-star run still shows it had three to win.
constexpr engine::Color kStarLit{1.0f, 0.82f, 0.12f, 1.0f};
constexpr engine::Color kStarUnlit{0.22f, 0.24f, 0.3f, 0.9f};
constexpr engine::Color kStarRim{0.03f, 0.03f, 0.05f, 0.9f};

void paintStars(UiRenderer& ui, const CanvasFit& fit, const StarRow& row) {
    // Three equal slots, each star filling the smaller of slot width and row height. A row 150 by
    // 40 has slots of 50 and a radius of 20.
    const float slot = row.rect.w / 3.0f;
    const float radius = std::min(slot, row.rect.h) * 0.5f;
    const float rim = std::max(1.0f, 0.12f * radius * fit.scale);
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 centre =
            glm::vec2(fit.offsetX, fit.offsetY) +
            glm::vec2(row.rect.x + slot * (static_cast<float>(i) + 0.5f), row.rect.y + row.rect.h * 0.5f) *
                fit.scale;
        // The rim is a larger star underneath, so it has to be drawn first.
        ui.triangles(starTriangles(centre, radius * fit.scale + rim), kStarRim);
        ui.triangles(starTriangles(centre, radius * fit.scale), i < row.stars ? kStarLit : kStarUnlit);
    }
}

void paintLevelStars(UiRenderer& ui, const CanvasFit& fit, const std::vector<StarRow>& rows) {
    for (const StarRow& row : rows) paintStars(ui, fit, row);
}

void paintCompletionRating(UiRenderer& ui, const CanvasFit& fit,
                           const std::optional<CompletionRating>& rating) {
    if (!rating) return;
    paintStars(ui, fit, rating->stars);
    Rect line = rating->reasons;
    const engine::Color text{0.9f, 0.93f, 0.97f, 1.0f};
    const engine::Color best{1.0f, 0.82f, 0.12f, 1.0f};
    for (std::size_t i = 0; i < rating->lines.size(); ++i) {
        // Only the first line can be highlighted, so a new best must be announced there.
        const bool isBest = rating->newBest && i == 0;
        ui.text(rating->lines[i], fit.toPixels(line), 22.0f * fit.scale, isBest ? best : text);
        // Steps a local copy in canvas units; the conversion to pixels happens at each draw.
        line.y += rating->lineHeight;
    }
}

}  // namespace frontend::gl
