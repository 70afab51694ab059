#include "frontend/RouteMarks.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

constexpr float kArmLength = 1.8f;
constexpr float kArmWidth = 0.45f;
constexpr float kFade = 25.0f;

// The plane's x and z axes along `across` and `along`, as a turn about the
// vertical, so that its face stays up and lit as the road is.
glm::mat4 arm(const glm::vec3& centre, glm::vec2 along) {
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(along.y, 0.0f, -along.x, 0.0f) * kArmWidth;
    m[2] = glm::vec4(along.x, 0.0f, along.y, 0.0f) * kArmLength;
    m[3] = glm::vec4(centre, 1.0f);
    return m;
}

}  // namespace

void appendRouteMarks(const game::Route& route, const game::Guidance& guidance,
                      std::vector<MeshInstance>& into) {
    if (!guidance.onLine || route.line.size() < 2) return;
    const float start = guidance.along + kMarksStart;
    const float end =
        std::min(guidance.stopAlong.value_or(game::lineLength(route.line)), guidance.along + kMarksAhead);
    // Steps counted from the line's start, so that the marks stay put on the
    // road as the vehicle drives over them instead of sliding with it.
    for (float at = std::ceil(start / kMarkSpacing) * kMarkSpacing; at <= end; at += kMarkSpacing) {
        const glm::vec3 tip = game::pointAlong(route.line, at);
        const glm::vec3 ahead = game::pointAlong(route.line, at + 0.5f);
        glm::vec2 d(ahead.x - tip.x, ahead.z - tip.z);
        if (glm::dot(d, d) < 1e-8f) continue;
        d = glm::normalize(d);
        const glm::vec2 right(d.y, -d.x);
        // The last one still shows a little: a mark drawn unseen would cost the same.
        const float alpha =
            0.85f * std::clamp((guidance.along + kMarksAhead + kMarkSpacing - at) / kFade, 0.0f, 1.0f);
        const glm::vec4 color(kRouteColor, alpha);
        const glm::vec3 lifted(tip.x, tip.y + kMarkLift, tip.z);
        for (const float side : {-1.0f, 1.0f}) {
            // Each arm runs back from the tip at 45 degrees.
            const glm::vec2 back = glm::normalize(-d + side * right);
            const glm::vec3 centre = lifted + glm::vec3(back.x, 0.0f, back.y) * (kArmLength * 0.5f);
            into.push_back({arm(centre, back), color});
        }
    }
}

}  // namespace frontend
