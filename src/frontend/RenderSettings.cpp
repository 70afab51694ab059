#include "frontend/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace frontend {

glm::ivec2 scenePixels(const RenderSettings& settings, int windowWidth, int windowHeight) {
    // A scale outside its range, or not a number, is taken as the nearest end of it.
    const float scale =
        std::isnan(settings.renderScale) ? 1.0f : std::clamp(settings.renderScale, 0.5f, 1.0f);
    const auto side = [&](int pixels) {
        return std::clamp(static_cast<int>(std::lround(static_cast<float>(pixels) * scale)), 1,
                          std::max(pixels, 1));
    };
    return {side(windowWidth), side(windowHeight)};
}

Sun daylight(const glm::vec3& skyColor) {
    return {glm::normalize(glm::vec3(-0.35f, -0.85f, 0.4f)),
            {0.75f, 0.72f, 0.65f},
            skyColor * 0.45f + glm::vec3(0.2f),
            {0.22f, 0.2f, 0.18f}};
}

}  // namespace frontend
