#pragma once

// The ad service's placeholders, drawn over the game's UI: neutral panels
// marked "Advertisement", and the interstitial covering the whole window.
#include "engine/services/OfflineAdService.h"
#include "frontend/Canvas.h"
#include "frontend/gl/UiRenderer.h"

namespace frontend::gl {

void paintAds(UiRenderer& ui, const CanvasFit& fit, int pixelWidth, int pixelHeight,
              const engine::AdView& view, bool closeHeld);

}  // namespace frontend::gl
