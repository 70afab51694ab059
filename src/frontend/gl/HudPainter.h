#pragma once

// The guide arrow and the station hold's line on the driving screen.
#include <optional>

#include "frontend/Canvas.h"
#include "frontend/Hud.h"
#include "frontend/gl/UiRenderer.h"

namespace frontend::gl {

// Nothing when there is no guide.
void paintGuide(UiRenderer& ui, const CanvasFit& fit, const std::optional<Guide>& guide);

// The station hold's line: dark while the bus waits, green when it may go.
void paintHold(UiRenderer& ui, const CanvasFit& fit, const game::StationHold& hold);

}  // namespace frontend::gl
