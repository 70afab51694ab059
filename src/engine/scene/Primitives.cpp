/*
 * Builds vertex and index lists for a box, a cylinder, a sphere and a flat square, centred on the
 * origin. The box and the plane go through one helper that adds a four-cornered face; the round
 * shapes write their own vertices. Triangles are wound counter-clockwise as seen from the side
 * their normal points to. Indices are 16 bits wide, so a mesh must stay within 65536 vertices.
 */
#include "engine/scene/Primitives.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The texture runs once across every face, from the first corner to the third.
void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Taken before the corners are added, so the indices count from this face's own first corner:
    // with 8 vertices already present they are 8, 9, 10, 8, 10, 11.
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + i));
}

}  // namespace

// Six faces of four corners give 24 vertices and 36 indices. Corners are not shared, since the
// three faces meeting at one need different normals.
MeshData makeBox() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            // Two axes across the face, ordered so that u x v points out.
            Vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            // For axis 0 and sign -1, u is +y and v is -z, so u x v is -x, the same way as n.
            v[(axis + 2) % 3] = 0.5f * sign;
            const Vec3 c = n * 0.5f;
            quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

// With 24 segments the side has 96 vertices and each cap 26, 148 in all.
MeshData makeCylinder(int segments) {
    MeshData m;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    auto at = [&](int i) { return glm::vec2(std::cos(step * i), std::sin(step * i)); };
    auto around = [&](int i) { return static_cast<float>(i) / static_cast<float>(segments); };
    for (int i = 0; i < segments; ++i) {
        // The last segment ends at i + 1 == segments, back at the start of the circle but with
        // texture u = 1, so the texture does not run backwards across the seam.
        const glm::vec2 a = at(i), b = at(i + 1);
        const auto base = static_cast<std::uint16_t>(m.vertices.size());
        // Side: the circle runs from +x towards -z, which keeps outward faces counter-clockwise.
        m.vertices.push_back({{a.x * 0.5f, -0.5f, -a.y * 0.5f}, {a.x, 0, -a.y}, {around(i), 0}});
        m.vertices.push_back({{b.x * 0.5f, -0.5f, -b.y * 0.5f}, {b.x, 0, -b.y}, {around(i + 1), 0}});
        m.vertices.push_back({{b.x * 0.5f, 0.5f, -b.y * 0.5f}, {b.x, 0, -b.y}, {around(i + 1), 1}});
        m.vertices.push_back({{a.x * 0.5f, 0.5f, -a.y * 0.5f}, {a.x, 0, -a.y}, {around(i), 1}});
        for (int k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    for (float y : {-0.5f, 0.5f}) {
        // The caps get their own rim vertices because their normals point along y, not outwards
        // like the side's.
        const auto center = static_cast<std::uint16_t>(m.vertices.size());
        const Vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int i = 0; i <= segments; ++i) {
            const Vec3 p{at(i).x * 0.5f, y, -at(i).y * 0.5f};
            m.vertices.push_back({p, n, {p.x + 0.5f, p.z + 0.5f}});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = static_cast<std::uint16_t>(center + 1 + i), b = static_cast<std::uint16_t>(a + 1);
            m.indices.push_back(center);
            // Seen from below the circle runs the other way, so the bottom cap swaps the two rim
            // corners to keep facing out.
            m.indices.push_back(y > 0 ? a : b);
            m.indices.push_back(y > 0 ? b : a);
        }
    }
    return m;
}

// Rows run from the top pole to the bottom one and repeat their first column at the end for the
// texture seam: 12 rings and 24 segments give 13 x 25 = 325 vertices.
MeshData makeSphere(int rings, int segments) {
    MeshData m;
    const float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r) {
        const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);  // from the top
        const float down = static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            const float around = static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
            m.vertices.push_back({n * 0.5f, n, {around, 1.0f - down}});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint16_t>(r * row + s), b = static_cast<std::uint16_t>(a + row);
            const auto c = static_cast<std::uint16_t>(b + 1), d = static_cast<std::uint16_t>(a + 1);
            // In the first and last ring one of the two triangles collapses, because a whole row
            // sits on the pole.
            for (std::uint16_t i : {a, b, c, a, c, d}) m.indices.push_back(i);
        }
    return m;
}

MeshData makePlane() {
    MeshData m;
    quad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
    return m;
}

}  // namespace engine
