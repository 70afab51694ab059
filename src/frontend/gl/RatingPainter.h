#pragma once

// The rating's stars: on the level buttons and, with its reasons, on the
// completion panel, over the widgets they belong to.
#include <optional>

#include "frontend/Canvas.h"
#include "frontend/Overlays.h"
#include "frontend/gl/UiRenderer.h"

namespace frontend::gl {

void paintStars(UiRenderer& ui, const CanvasFit& fit, const StarRow& row);
void paintLevelStars(UiRenderer& ui, const CanvasFit& fit, const std::vector<StarRow>& rows);
// Nothing when there is no rating to show.
void paintCompletionRating(UiRenderer& ui, const CanvasFit& fit,
                           const std::optional<CompletionRating>& rating);

}  // namespace frontend::gl
