/*
 * Checks how far sun shadows reach at each quality level, and the matrix that takes world points
 * into the shadow map. The matrix tests project chosen points and judge them in normalised
 * coordinates, where the map spans -1 to 1 across. One asks which points land inside for several
 * suns and view directions, the other how a fixed point shifts in the map while the eye moves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/RenderSettings.h"

using frontend::Quality;

namespace {

glm::vec3 toMap(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 c = m * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

bool inside(const glm::vec3& ndc) {
    return std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f && std::abs(ndc.z) <= 1.0f;
}

}  // namespace

TEST(SunShadow, OnlyTheHigherLevelsCastAndHighReachesFarther) {
    EXPECT_EQ(frontend::sunShadowReach(Quality::Low), 0.0f);
    EXPECT_GT(frontend::sunShadowReach(Quality::Medium), 20.0f);
    EXPECT_GT(frontend::sunShadowReach(Quality::High), frontend::sunShadowReach(Quality::Medium));
}

TEST(SunShadow, TheMapCoversWhatTheCameraLooksAtAndNotFarBeyond) {
    // The far point below lies 200 ahead, five times this reach, while the ground points stay
    // within 25.
    const float reach = 40.0f;
    struct Case {
        const char* name;
        frontend::Sun sun;
        glm::vec3 forward;
    };
    const Case cases[] = {
        {"daylight, looking along z", frontend::daylight(glm::vec3(0.5f)), {0, -0.3f, 1}},
        {"daylight, looking back", frontend::daylight(glm::vec3(0.5f)), {0.2f, -0.1f, -1}},
        {"a sun overhead, looking straight down", {{0, -1, 0}, {1, 1, 1}, {}, {}}, {0, -1, 0}},
        {"a low sun", {glm::normalize(glm::vec3(1, -0.15f, 0)), {1, 1, 1}, {}, {}}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 eye(100.0f, 6.0f, -30.0f);
        const glm::mat4 m = frontend::sunShadowViewProjection(c.sun, eye, c.forward, reach, 1024);
        // Flattened to the ground, a straight-down view has zero length and normalising it would
        // give NaN, so +z stands in.
        glm::vec3 ahead(c.forward.x, 0, c.forward.z);
        ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
        // The ground and a tall building's roof in front of the camera, and the bus under it.
        for (const glm::vec3& p : {glm::vec3(eye.x, 0, eye.z), glm::vec3(eye.x, 0, eye.z) + ahead * 25.0f,
                                   glm::vec3(eye.x, 40, eye.z) + ahead * 15.0f})
            EXPECT_TRUE(inside(toMap(m, p))) << c.name << " at " << p.x << " " << p.y << " " << p.z;
        // Far ahead is left to the blob-free distance.
        EXPECT_FALSE(inside(toMap(m, glm::vec3(eye.x, 0, eye.z) + ahead * 200.0f))) << c.name;
        // NaN compares false in inside(), so the far-point check alone would pass on a broken
        // matrix. Column first: i = 6 is m[1][2].
        for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(m[i / 4][i % 4])) << c.name;
    }
}

TEST(SunShadow, TheMapMovesInWholeTexelsAsTheCameraGlides) {
    const int size = 1024;
    const float reach = 40.0f;
    const frontend::Sun sun = frontend::daylight(glm::vec3(0.5f));
    const glm::vec3 forward(0.3f, -0.2f, 1.0f);
    const glm::vec3 post(12.0f, 0.0f, 30.0f);  // a lamp post's foot the camera drives past
    const glm::vec3 first =
        toMap(frontend::sunShadowViewProjection(sun, {0, 5, 0}, forward, reach, size), post);
    // A map that never moved would pass the rounding checks with zero shift, so the steps that do
    // shift are counted.
    int moved = 0;
    for (int step = 1; step <= 40; ++step) {
        const glm::vec3 eye(0.013f * step, 5.0f, 0.021f * step);
        const glm::vec3 at = toMap(frontend::sunShadowViewProjection(sun, eye, forward, reach, size), post);
        // Two units span `size` texels, so a shift of 2/1024 is one texel. Subtracting `first`
        // cancels the post's own offset within its texel.
        const glm::vec2 texels = (glm::vec2(at) - glm::vec2(first)) * (size * 0.5f);
        EXPECT_NEAR(texels.x, std::round(texels.x), 0.02f) << step;
        EXPECT_NEAR(texels.y, std::round(texels.y), 0.02f) << step;
        if (std::round(texels.x) != 0.0f || std::round(texels.y) != 0.0f) ++moved;
    }
    // It does follow the camera, by whole texels.
    EXPECT_GT(moved, 0);
}
