/*
 * Works out a column for each open station of a route, its height taken from the eye's distance
 * and its glow from the clock. stationMarker builds one column, and gatherStationMarkers runs it
 * over the stops and drops those outside the view. Nothing is kept between calls, and results are
 * appended to `out`, which is not cleared first.
 */
#include "frontend/Markers.h"

#include <algorithm>
#include <cmath>

#include "frontend/SceneView.h"

namespace frontend {

// A tenth of the distance within the limits: 20 m gives 3, 100 m gives 10, and 160 m or more gives
// 16.
float markerHeight(float eyeDistance) {
    return std::clamp(eyeDistance * 0.1f, kMarkerMinHeight, kMarkerMaxHeight);
}

// 0.6 breaths a second, so one lasts about 1.7 seconds, swinging between 0.64 and 1.
float markerGlow(double seconds) {
    constexpr double kTwoPi = 6.283185307179586;
    const double wave = std::sin(seconds * kTwoPi * 0.6);
    return static_cast<float>(0.82 + 0.18 * wave);
}

std::optional<StationMarker> stationMarker(const game::Stop& stop, const glm::vec3& eye, double seconds) {
    const bool station = stop.kind == game::StopKind::PickUp || stop.kind == game::StopKind::DropOff;
    if (!station || !stop.open) return std::nullopt;
    const game::Footprint& f = stop.footprint;
    StationMarker m;
    m.origin = glm::vec4(f.floor, markerHeight(glm::length(f.floor - eye)));
    m.across = glm::vec4(f.across, 0.0f);
    m.along = glm::vec4(f.along, 0.0f);
    m.color = glm::vec4(stop.color, markerGlow(seconds));
    return m;
}

void gatherStationMarkers(const game::Route& route, const glm::vec3& eye, double seconds, const Frustum* view,
                          std::vector<StationMarker>& out) {
    for (const game::Stop& stop : route.stops) {
        const std::optional<StationMarker> m = stationMarker(stop, eye, seconds);
        if (!m) continue;
        // The sphere sits at half the column's height, and its radius is deliberately generous.
        // With half sides of 4 and 3 at right angles and a height of 10 it is 17, while the
        // farthest corner is about 7 away, so no visible column is dropped.
        const glm::vec3 middle = glm::vec3(m->origin) + glm::vec3(0.0f, m->origin.w * 0.5f, 0.0f);
        const float radius =
            glm::length(glm::vec3(m->across)) + glm::length(glm::vec3(m->along)) + m->origin.w;
        if (view && !view->intersectsSphere(middle, radius)) continue;
        out.push_back(*m);
    }
}

void gatherStationMarkers(const engine::Scene& scene, const glm::vec3& eye, double seconds,
                          const Frustum* view, std::vector<StationMarker>& out) {
    gatherStationMarkers(game::routeOf(scene), eye, seconds, view, out);
}

}  // namespace frontend
