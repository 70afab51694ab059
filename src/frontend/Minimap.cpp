/*
 * Turns the ground around the vehicle into coloured triangle layers for the corner map. minimapFor
 * finds the vehicle and makes a MapView from it; mapPicture then takes ground points through
 * toMap, clips the shapes to the square and cuts them into triangles, later layers covering
 * earlier ones. Only MapStreets keeps state between frames: its outlines are read beforehand and
 * passed in, while the rest is worked out afresh from the arguments.
 */
#include "frontend/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "frontend/Hud.h"
#include "frontend/RouteMarks.h"
#include "frontend/SceneView.h"

namespace frontend {

// The match is exact, capitals included, so a piece in any other material does not appear on the
// map.
bool isRoadMaterial(std::string_view name) {
    return name == "Asphalt" || name == "Dirt";
}

// The returned reference is to the member list, which a later call may rewrite. The renderer
// pointers are kept between calls, so the pieces must live as long as their scene is read; one
// added later is not found until the scene changes.
const std::vector<MapStreet>& MapStreets::read(const engine::Scene& scene) {
    const std::uint64_t number = scene.world().scenesStarted();
    // The address alone is not enough, because a new scene can be allocated where the old one
    // stood. The count of scenes started tells them apart.
    if (&scene != scene_ || number != sceneNumber_) {
        scene_ = &scene;
        sceneNumber_ = number;
        pieces_.clear();
        shown_.clear();
        streets_.clear();
        for (const auto& o : scene.objects())
            for (const engine::MeshRenderer* m : o->getComponents<engine::MeshRenderer>())
                if ((m->shape == engine::Shape::Box || m->shape == engine::Shape::Plane) && m->material &&
                    isRoadMaterial(m->material->name))
                    pieces_.push_back(m);
    }
    // After a new scene shown_ is empty, so any pieces at all force the outlines to be made. Later
    // only a change of visibility does; a road that merely moves keeps its old outline.
    bool changed = shown_.size() != pieces_.size();
    shown_.resize(pieces_.size());
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const bool shown = pieces_[i]->enabled() && pieces_[i]->object().activeInHierarchy();
        changed = changed || shown != shown_[i];
        // The loop does not stop at the first difference, since each piece's flag must be stored
        // for the next comparison.
        shown_[i] = shown;
    }
    if (!changed) return streets_;
    streets_.clear();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (!shown_[i]) continue;
        const glm::mat4 model = meshModel(*pieces_[i]);
        MapStreet s;
        // The corners run around the square, not across it, so the outline stays convex for
        // clipping. Corners 0 and 2 are opposite each other, which mapPicture relies on to find a
        // street's middle.
        const glm::vec2 unit[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int c = 0; c < 4; ++c) {
            const glm::vec4 p = model * glm::vec4(unit[c].x, 0.0f, unit[c].y, 1.0f);
            s.corners[static_cast<std::size_t>(c)] = {p.x, p.z};
        }
        streets_.push_back(s);
    }
    return streets_;
}

const char* orientationName(MapOrientation o) {
    return o == MapOrientation::HeadingUp ? "heading up" : "north up";
}

// On a 1920 by 1080 canvas the square starts at (1700, 104), on 1080 by 1920 at (860, 340). A
// canvas as wide as it is high counts as landscape.
Rect minimapBox(float canvasWidth, float canvasHeight) {
    constexpr float side = 200.0f, margin = 20.0f;
    // Landscape: under the top row of buttons. Portrait: the tip line and the
    // station's line run the whole width, so below them.
    const float top = canvasHeight > canvasWidth ? 340.0f : 104.0f;
    return {canvasWidth - side - margin, top, side, side};
}

MapView mapView(const Rect& box, const glm::vec3& vehicle, const glm::quat& heading, MapOrientation o) {
    MapView v;
    v.box = box;
    v.centre = {vehicle.x, vehicle.z};
    // With the 200-unit square this is 200 / 260, about 0.77 canvas units a metre.
    v.scale = box.w / kMapMetresAcross;
    if (o == MapOrientation::HeadingUp) {
        const glm::vec3 forward = heading * glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec2 ground(forward.x, forward.z);
        // A vehicle pointing straight up or down has no ground direction, and normalizing that
        // would divide by zero. The map then keeps the default, z upward.
        if (glm::dot(ground, ground) > 1e-8f) v.up = glm::normalize(ground);
    }
    return v;
}

glm::vec2 toMap(const MapView& v, glm::vec2 ground) {
    const glm::vec2 d = ground - v.centre;
    // Seen from above, x lies to the right of z in the engine's frames.
    const glm::vec2 right(v.up.y, -v.up.x);
    const glm::vec2 middle(v.box.x + v.box.w * 0.5f, v.box.y + v.box.h * 0.5f);
    // Canvas y grows downward, hence the minus. With z up the map and its middle at (1800, 204), a
    // point 26 m further along z lands 20 units higher, at (1800, 184).
    return middle + glm::vec2(glm::dot(d, right), -glm::dot(d, v.up)) * v.scale;
}

glm::vec2 toMap(const MapView& v, const glm::vec3& world) {
    return toMap(v, glm::vec2(world.x, world.z));
}

// The polygon is cut by one edge at a time, each pass working on what the last one left. A polygon
// wholly outside comes back empty, and points exactly on an edge count as inside.
std::vector<glm::vec2> clipToRect(const std::vector<glm::vec2>& polygon, const Rect& box) {
    std::vector<glm::vec2> in = polygon, out;
    // Each edge of the box in turn: x >= left, x <= right, y >= top, y <= bottom.
    for (int edge = 0; edge < 4 && !in.empty(); ++edge) {
        // Edges 0 and 1 test x, 2 and 3 test y. The sign flips the comparison for the right and
        // bottom edges, so one test serves all four.
        const int axis = edge / 2;
        const float limit = edge == 0 ? box.x : edge == 1 ? box.x + box.w : edge == 2 ? box.y : box.y + box.h;
        const float sign = edge % 2 == 0 ? 1.0f : -1.0f;
        auto inside = [&](glm::vec2 p) { return sign * (p[axis] - limit) >= 0.0f; };
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            const glm::vec2 a = in[i], b = in[(i + 1) % in.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) {
                // The two ends lie on different sides here, so their difference on this axis
                // cannot be zero. For a limit of 10 between 4 and 16, t is 0.5.
                const float t = (limit - a[axis]) / (b[axis] - a[axis]);
                out.push_back(a + t * (b - a));
            }
        }
        std::swap(in, out);
    }
    return in;
}

namespace {

// Right only for convex polygons: n corners give n - 2 triangles that share the first corner.
// Fewer than three corners add nothing, so a shape clipped away needs no check by the caller.
void fan(const std::vector<glm::vec2>& polygon, std::vector<glm::vec2>& into) {
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        into.push_back(polygon[0]);
        into.push_back(polygon[i]);
        into.push_back(polygon[i + 1]);
    }
}

void clippedFan(const std::vector<glm::vec2>& polygon, const Rect& box, std::vector<glm::vec2>& into) {
    fan(clipToRect(polygon, box), into);
}

// A band `half` canvas units either side of the line, with square joints so
// that its corners show no notch.
void band(const MapView& v, const std::vector<glm::vec3>& line, float half, std::vector<glm::vec2>& into) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a = toMap(v, line[i]), b = toMap(v, line[i + 1]);
        const glm::vec2 d = b - a;
        const float length = glm::length(d);
        // Points that fall together on the canvas have no direction, and the division below would
        // fail on them.
        if (length < 1e-4f) continue;
        const glm::vec2 side = glm::vec2(-d.y, d.x) / length * half;
        clippedFan({a + side, b + side, b - side, a - side}, v.box, into);
        // The square around the segment's end fills the wedge left open where the next segment
        // turns off.
        clippedFan({b + glm::vec2(-half, -half), b + glm::vec2(half, -half), b + glm::vec2(half, half),
                    b + glm::vec2(-half, half)},
                   v.box, into);
    }
}

void diamond(glm::vec2 c, float r, const Rect& box, std::vector<glm::vec2>& into) {
    clippedFan({c + glm::vec2(0, -r), c + glm::vec2(r, 0), c + glm::vec2(0, r), c + glm::vec2(-r, 0)}, box,
               into);
}

engine::Color color(const glm::vec3& c, float a = 1.0f) {
    return {c.r, c.g, c.b, a};
}

}  // namespace

MapPicture mapPicture(const MapView& v, const std::vector<MapStreet>& streets, const game::Route& route,
                      const game::Guidance& guidance, glm::vec2 forward) {
    MapPicture pic;
    const Rect& box = v.box;
    pic.layers.push_back({{0.08f, 0.12f, 0.1f, 0.78f}, {}});
    fan({{box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}},
        pic.layers.back().triangles);

    pic.layers.push_back({{0.5f, 0.53f, 0.58f, 1.0f}, {}});
    // Streets wholly off the map are passed over before any clipping.
    const float reach = box.w * 0.75f;
    const glm::vec2 middle(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
    for (const MapStreet& s : streets) {
        std::vector<glm::vec2> corners;
        bool near = false;
        for (const glm::vec2& c : s.corners) {
            corners.push_back(toMap(v, c));
            near = near || glm::length(corners.back() - middle) < reach;
        }
        if (!near) {
            // A long street can cross the map with all four corners outside it.
            const glm::vec2 mid = (corners[0] + corners[2]) * 0.5f;
            // Half the diagonal is the radius of a circle around the whole street. One 400 units
            // long and 10 wide has about 200, so it is kept while its middle is within 350 of the
            // map's.
            const float radius = glm::length(corners[2] - corners[0]) * 0.5f;
            if (glm::length(mid - middle) > radius + reach) continue;
        }
        clippedFan(corners, box, pic.layers.back().triangles);
    }

    if (route.line.size() >= 2) {
        const float end = game::lineLength(route.line);
        // With the vehicle off the line its place on it is not used, and the whole route is drawn.
        const float from = guidance.onLine ? guidance.along : 0.0f;
        pic.layers.push_back({{kRouteColor.r, kRouteColor.g, kRouteColor.b, 1.0f}, {}});
        band(v, game::linePart(route.line, from, end), 1.8f, pic.layers.back().triangles);
    }

    // The stops still to serve in their own colours; the next one larger, on
    // the map's edge when it lies beyond it, so the map always points to it.
    const game::Stop* next = route.next();
    for (const game::Stop& s : route.stops) {
        // The next stop is left for later, so that its larger diamond lies over the others. When
        // `next` is null, this passes over served stops alone.
        if (s.served || &s == next) continue;
        const glm::vec2 at = toMap(v, s.point);
        if (at.x < box.x || at.x > box.x + box.w || at.y < box.y || at.y > box.y + box.h) continue;
        pic.layers.push_back({color(s.color), {}});
        diamond(at, 6.0f, box, pic.layers.back().triangles);
    }
    if (next) {
        constexpr float rim = 11.0f;
        // Keeping the centre a rim's width from the edges leaves the whole diamond inside: between
        // 1711 and 1889 for a square from 1700 to 1900. Each axis is held on its own, so a stop
        // far to the right keeps its true height on the map.
        const glm::vec2 at = glm::clamp(toMap(v, next->point), glm::vec2(box.x + rim, box.y + rim),
                                        glm::vec2(box.x + box.w - rim, box.y + box.h - rim));
        pic.layers.push_back({{1.0f, 1.0f, 1.0f, 1.0f}, {}});
        diamond(at, rim, box, pic.layers.back().triangles);
        // Three units smaller than the white diamond beneath, which shows around it as a border.
        pic.layers.push_back({color(next->color), {}});
        diamond(at, rim - 3.0f, box, pic.layers.back().triangles);
    }

    // Going through toMap makes the arrow right for either orientation. The bearing is in degrees
    // clockwise from the map's top: facing along x with z upward gives 90, and with the heading
    // upward it stays about 0.
    const glm::vec2 ahead = toMap(v, v.centre + forward) - middle;
    const float bearing =
        glm::dot(ahead, ahead) > 1e-10f ? glm::degrees(std::atan2(ahead.x, -ahead.y)) : 0.0f;
    // The larger dark arrow goes first and outlines the yellow one.
    pic.layers.push_back({{0.02f, 0.03f, 0.05f, 1.0f}, arrowTriangles(middle, 13.0f, bearing)});
    pic.layers.push_back({{1.0f, 0.92f, 0.2f, 1.0f}, arrowTriangles(middle, 10.0f, bearing)});
    return pic;
}

std::optional<MapPicture> minimapFor(const engine::Scene& scene, const std::vector<MapStreet>& streets,
                                     const game::Route& route, const game::Guidance& guidance,
                                     MapOrientation o, float canvasWidth, float canvasHeight) {
    const engine::SceneObject* vehicle = scene.findWithTag("Player");
    if (!vehicle || !vehicle->activeInHierarchy()) return std::nullopt;
    const glm::vec3 forward = vehicle->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const MapView v =
        mapView(minimapBox(canvasWidth, canvasHeight), vehicle->position(), vehicle->rotation(), o);
    // The ground part of forward is shorter than 1 on a slope, which does no harm: mapPicture
    // takes only its direction.
    return mapPicture(v, streets, route, guidance, glm::vec2(forward.x, forward.z));
}

}  // namespace frontend
