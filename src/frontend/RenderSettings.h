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

// How far the sun's shadows reach from the camera's focus at a level (metres,
// the half side of the square the shadow map covers); 0 where none are cast.
float sunShadowReach(Quality quality);

// The sun's view of the ground round what the camera looks at, into the
// shadow map's clip space. Its centre moves in whole texels of the map, so a
// shadow's edge stands still while the camera glides.
glm::mat4 sunShadowViewProjection(const Sun& sun, const glm::vec3& eye, const glm::vec3& forward, float reach,
                                  int mapSize);

// The light of a level where it rains: a low grey sky, the sun behind cloud,
// a darker, wet ground and the distance lost in the haze.
struct Weather {
    glm::vec4 skyColor, horizonColor;
    Sun sun;
    float fogDensity;
};
Weather underRain(const Weather& dry);

// A clear day's sun under a sky of this colour, which tints the ambient light.
Sun daylight(const glm::vec3& skyColor);

}  // namespace frontend
