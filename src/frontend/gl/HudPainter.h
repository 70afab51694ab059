#pragma once

// The guide arrow on the driving screen.
#include <optional>

#include "frontend/Canvas.h"
#include "frontend/Hud.h"
#include "frontend/gl/UiRenderer.h"

namespace frontend::gl {

// Nothing when there is no guide.
void paintGuide(UiRenderer& ui, const CanvasFit& fit, const std::optional<Guide>& guide);

}  // namespace frontend::gl
