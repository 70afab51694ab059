#include "frontend/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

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

float sunShadowReach(Quality quality) {
    switch (quality) {
        case Quality::Low:
            return 0.0f;
        case Quality::Medium:
            return 40.0f;
        case Quality::High:
            return 60.0f;
    }
    return 0.0f;
}

glm::mat4 sunShadowViewProjection(const Sun& sun, const glm::vec3& eye, const glm::vec3& forward, float reach,
                                  int mapSize) {
    // Most of what the chase camera shows lies ahead of it on the ground: the
    // square is centred a little more than half its reach ahead.
    glm::vec3 ahead(forward.x, 0.0f, forward.z);
    ahead = glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 focus = glm::vec3(eye.x, 0.0f, eye.z) + ahead * (reach * 0.6f);
    const glm::vec3 dir = glm::normalize(sun.direction);
    // An up that is never along the light, for a sun straight overhead too.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // Far enough back that tall buildings inside the square still cast.
    const float back = 250.0f;
    // Turned only, so that the light's frame stays put and the focus can be snapped in it.
    const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), dir, up);
    const glm::vec3 centre = glm::vec3(turn * glm::vec4(focus, 1.0f));
    const float texel = 2.0f * reach / static_cast<float>(std::max(mapSize, 1));
    const glm::vec2 snapped = glm::floor(glm::vec2(centre) / texel) * texel;
    const glm::mat4 view = glm::translate(glm::mat4(1.0f), -glm::vec3(snapped, centre.z + back)) * turn;
    const glm::mat4 projection = glm::ortho(-reach, reach, -reach, reach, 1.0f, back + 150.0f);
    return projection * view;
}

Weather underRain(const Weather& dry) {
    const glm::vec3 cloud(0.52f, 0.55f, 0.58f);
    Weather wet = dry;
    wet.skyColor = glm::vec4(glm::mix(glm::vec3(dry.skyColor), cloud, 0.8f), dry.skyColor.a);
    wet.horizonColor =
        glm::vec4(glm::mix(glm::vec3(dry.horizonColor), cloud + 0.08f, 0.85f), dry.horizonColor.a);
    // Most of the light comes from the cloud all round, little straight from the sun.
    wet.sun.color = dry.sun.color * 0.3f;
    wet.sun.skyLight = glm::mix(dry.sun.skyLight, glm::vec3(wet.skyColor) * 0.75f + glm::vec3(0.12f), 0.7f);
    // A wet road gives back less light from below than a dry one.
    wet.sun.groundLight = dry.sun.groundLight * 0.6f;
    // Rain closes the distance in well before any level set's own haze would.
    wet.fogDensity = dry.fogDensity * 2.2f;
    return wet;
}

Sun daylight(const glm::vec3& skyColor) {
    return {glm::normalize(glm::vec3(-0.35f, -0.85f, 0.4f)),
            {0.75f, 0.72f, 0.65f},
            skyColor * 0.45f + glm::vec3(0.2f),
            {0.22f, 0.2f, 0.18f}};
}

}  // namespace frontend
