#pragma once

// How a frame is to be drawn and lit: chosen by the front end (the player's
// quality level, the level's light), handed to the renderer inside the frame.
#include <glm/glm.hpp>

namespace frontend {

enum class Quality { Low, Medium, High };

struct RenderSettings {
    // Low is the software renderer's budget: blob shadows, no shadow map.
    Quality quality = Quality::Low;
    int shadowMapSize = 1024;  // texels a side, for the levels that cast real shadows
    float renderScale = 1.0f;  // of the window's pixels a side, 0.5 to 1
};

// The 3D scene's pixels for a window: at least one a side, never more than the window.
glm::ivec2 scenePixels(const RenderSettings& settings, int windowWidth, int windowHeight);

struct Sun {
    glm::vec3 direction;  // the way its light travels, unit length
    glm::vec3 color;
    glm::vec3 skyLight;     // the ambient light on faces turned up
    glm::vec3 groundLight;  // and on faces turned down
};

// A clear day's sun under a sky of this colour, which tints the ambient light.
Sun daylight(const glm::vec3& skyColor);

}  // namespace frontend
