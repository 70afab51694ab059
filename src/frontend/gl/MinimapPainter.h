#pragma once

// The corner map, drawn with the rest of the HUD's flat shapes.
#include <optional>

#include "frontend/Canvas.h"
#include "frontend/Minimap.h"
#include "frontend/gl/UiRenderer.h"

namespace frontend::gl {

// Nothing when there is no map.
void paintMinimap(UiRenderer& ui, const CanvasFit& fit, const std::optional<MapPicture>& map);

}  // namespace frontend::gl
