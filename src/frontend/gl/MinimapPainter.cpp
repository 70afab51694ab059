/*
 * Draws the map's layers in their stored order, moving each triangle corner from canvas units to
 * window pixels.
 */
#include "frontend/gl/MinimapPainter.h"

#include <algorithm>

namespace frontend::gl {

void paintMinimap(UiRenderer& ui, const CanvasFit& fit, const std::optional<MapPicture>& map) {
    if (!map) return;
    const glm::vec2 offset(fit.offsetX, fit.offsetY);
    std::vector<glm::vec2> pixels;
    for (const MapLayer& layer : map->layers) {
        // Clearing keeps the capacity, so one buffer serves all the layers.
        pixels.clear();
        pixels.reserve(layer.triangles.size());
        for (const glm::vec2& p : layer.triangles) pixels.push_back(offset + p * fit.scale);
        ui.triangles(pixels, layer.color);
    }
}

}  // namespace frontend::gl
