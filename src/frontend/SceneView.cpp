/*
 * Turns the state of an engine scene into one SceneFrame, the plain data a renderer draws from.
 * buildSceneFrame settles sky, sun, camera, fog and rain in that order, since each step reads the
 * ones before it, then walks the active objects and has each enabled renderer broken into pieces
 * with a mesh, a matrix and a colour. Pieces outside the view are dropped; the rest are sorted and
 * cut into batches that index one shared instance array. Bodies that move also gather a footprint,
 * which becomes a blob shadow at the end. The smaller functions supply the camera matrices, the
 * culling test, lamp states and coarser meshes.
 */
#include "frontend/SceneView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"
#include "game/ScreenState.h"

namespace frontend {

// World to camera space. The camera looks along its +z while the projection looks along -z, so the
// third row is the negated forward axis. That makes the matrix a mirror as well as a turn (its
// determinant is -1), which reverses the winding of triangles on the screen. GLM stores columns
// first, so v[i][0] is row 0 of column i.
glm::mat4 viewMatrix(const glm::vec3& eye, const glm::quat& rotation) {
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    glm::mat4 v(1.0f);
    for (int i = 0; i < 3; ++i) {
        v[i][0] = right[i];
        v[i][1] = up[i];
        v[i][2] = -forward[i];
    }
    // The eye must land on the origin. The third term is positive because its row is already
    // negated: with no rotation and the eye at z = 5, a point at z = 15 goes to -15 + 5 = -10, ten
    // units in front.
    v[3][0] = -glm::dot(right, eye);
    v[3][1] = -glm::dot(up, eye);
    v[3][2] = glm::dot(forward, eye);
    return v;
}

// Keeps the width that a 16:9 window would show when the window is narrower, by opening the
// vertical angle. At 60 degrees and aspect 1, tan(30) * 16/9 = 1.026, and twice its arctangent is
// about 91.5 degrees. An upright 9:16 window would need about 123 and stops at 110. The outer max
// keeps a camera already wider than 110 from being narrowed.
float fieldOfViewFor(float fovYDegrees, float aspect) {
    constexpr float kFramedAspect = 16.0f / 9.0f, kWidest = 110.0f;
    const float fov = std::clamp(fovYDegrees, 1.0f, 179.0f);
    if (aspect >= kFramedAspect || aspect <= 0.0f) return fov;
    const float halfWidth = std::tan(glm::radians(fov) * 0.5f) * kFramedAspect;
    return std::max(fov, std::min(kWidest, glm::degrees(2.0f * std::atan(halfWidth / aspect))));
}

// The clamps keep the division inside the projection finite: the angle stays short of 0 and 180
// degrees, the aspect and the near plane above zero, and the far plane at least a thousandth
// beyond the near one.
glm::mat4 projectionMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float fov = std::clamp(fovYDegrees, 1.0f, 179.0f);
    const float n = std::max(nearPlane, 0.001f);
    const float f = std::max(farPlane, n * 1.001f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 0.01f), n, f);
}

// Takes the six planes out of the combined matrix. After the transpose t[i] is row i, and the clip
// test -w <= x <= w becomes row 3 plus or minus row 0 being at least zero; y and z work likewise,
// with depth running from -w to w. The normals therefore point into the view.
Frustum::Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Unit normals make the plane equation give a distance in world units, which intersectsSphere
    // compares directly with a radius.
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

// Errs towards keeping: a sphere is rejected when it lies wholly behind a single plane, so one
// just outside a corner of the view may still pass, but one that reaches into the view is not
// lost.
bool Frustum::intersectsSphere(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

// The order matters: the centre is moved by the object's scale but not by the mesh's size. With
// scale 2, centre (0, 1, 0) and size 3, the shape's middle sits 2 above the object and it is 6
// across. Column 3 of the result is that middle, which buildSceneFrame uses for culling.
glm::mat4 meshModel(const engine::MeshRenderer& m) {
    const engine::SceneObject& o = m.object();
    glm::mat4 model = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    model = glm::scale(model, o.lossyScale());
    model = glm::translate(model, m.center);
    return glm::scale(model, m.size);
}

// A simple shape gives one piece; a capsule gives three, a cylinder and two end spheres, because
// one scale would stretch its round ends.
void appendPieces(const engine::MeshRenderer& m, const engine::BuiltinMeshes& meshes,
                  std::vector<Piece>& into) {
    switch (m.shape) {
        case engine::Shape::Box:
            into.push_back({meshes.box, meshModel(m)});
            return;
        case engine::Shape::Cylinder:
            into.push_back({meshes.cylinder, meshModel(m)});
            return;
        case engine::Shape::Sphere:
            into.push_back({meshes.sphere, meshModel(m)});
            return;
        case engine::Shape::Plane:
            into.push_back({meshes.plane, meshModel(m)});
            return;
        case engine::Shape::Capsule:
            break;
    }
    if (m.shape != engine::Shape::Capsule) return;  // a value outside the shapes draws nothing
    const engine::SceneObject& o = m.object();
    // The same steps as meshModel but without the size, which differs between the cylinder and the
    // caps.
    glm::mat4 base = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    base = glm::translate(glm::scale(base, o.lossyScale()), m.center);
    const glm::vec3 s = m.size;
    // The caps take their height from the narrower side. Size (1, 3, 1) gives a body of 2 and caps
    // 1 high centred at +1 and -1, so the ends reach 1.5 each way. When the height is below the
    // diameter, as in (2, 1, 2), the body is 0 and both spheres are flattened to height 1 in the
    // same place.
    const float diameter = std::min(s.x, s.z);
    const float body = std::max(0.0f, s.y - diameter);
    const float cap = std::min(diameter, s.y);
    into.push_back({meshes.cylinder, glm::scale(base, {s.x, body, s.z})});
    for (float end : {-0.5f, 0.5f})
        into.push_back(
            {meshes.sphere, glm::scale(glm::translate(base, {0.0f, end * body, 0.0f}), {s.x, cap, s.z})});
}

// In reverse the throttle is the pedal that slows the vehicle, so it is read in place of the
// brake. The small threshold keeps a barely touched pedal from lighting the lamps.
bool braking(const engine::Vehicle& v) {
    const engine::DriveInput& c = v.controls;
    return c.handbrake || (v.reversing() ? c.throttle : c.brake) > 0.05f;
}

bool lampLit(engine::Lamp lamp, bool braking, const engine::Lamps& on) {
    switch (lamp) {
        case engine::Lamp::Head:
            return on.head;
        case engine::Lamp::IndicatorLeft:
            return on.indicatorLeft;
        case engine::Lamp::IndicatorRight:
            return on.indicatorRight;
        case engine::Lamp::Red:
            return on.red;
        case engine::Lamp::Amber:
            return on.amber;
        case engine::Lamp::Green:
            return on.green;
        case engine::Lamp::Brake:
        case engine::Lamp::None:
            // A lit look outside a named lamp is a brake lamp, as the first models had them.
            break;
    }
    return braking;
}

// A wheel takes the pose the vehicle's physics gave it, which is already in world space, with only
// the scale coming from its own object. Without a vehicle, with an index past its wheels, or
// before the first step, it falls back to the object's own pose.
glm::mat4 modelBase(const engine::ModelRenderer& m) {
    const engine::SceneObject& o = m.object();
    if (m.wheel >= 0)
        if (const auto* v = o.getComponentInParent<engine::Vehicle>()) {
            const auto& wheels = v->wheels();
            // A vehicle that has not stepped yet has its wheels at the origin.
            if (m.wheel < static_cast<int>(wheels.size()) &&
                wheels[static_cast<std::size_t>(m.wheel)].position != engine::Vec3(0.0f)) {
                const engine::Vehicle::Wheel& w = wheels[static_cast<std::size_t>(m.wheel)];
                return glm::scale(glm::translate(glm::mat4(1.0f), w.position) * glm::mat4_cast(w.rotation),
                                  o.lossyScale());
            }
        }
    glm::mat4 base = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    base = glm::scale(base, o.lossyScale());
    // Applied last, so the turn happens in the object's own space, before its scale and pose.
    // Wheels placed by the physics return above and do not get it.
    if (m.turn != engine::Vec3(0.0f)) base *= glm::mat4_cast(engine::quatFromEuler(m.turn));
    return base;
}

namespace {

// The box a model renderer stands for (its centre and size in its object's
// space): a placeholder's, and Low's far stand-in.
glm::mat4 modelBoxModel(const engine::ModelRenderer& m) {
    const engine::SceneObject& o = m.object();
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    return glm::scale(glm::translate(glm::scale(pose, o.lossyScale()), m.center), m.size);
}

}  // namespace

// Adds one piece for each part of the nodes this renderer shows, or a single box in the
// placeholder material while there is no loaded model.
void appendModelPieces(const engine::ModelRenderer& m, const engine::Assets& assets,
                       std::vector<ModelPiece>& into) {
    const engine::Model* model = m.loaded();
    if (!model) {
        into.push_back(
            {assets.builtinMeshes().box, assets.material(assets.placeholderMaterial()), modelBoxModel(m)});
        return;
    }
    const glm::mat4 base = modelBase(m) * m.fromModel();
    // Looked up once, since the braking state is the same for all of the model's nodes.
    const engine::Vehicle* vehicle = m.object().getComponentInParent<engine::Vehicle>();
    const bool brakes = vehicle && braking(*vehicle);
    for (const int n : m.nodes()) {
        const engine::ModelNode& node = model->nodes[static_cast<std::size_t>(n)];
        if (node.parts.empty()) continue;
        const glm::mat4 at = base * node.global;
        const bool lit = lampLit(node.lamp, brakes, m.lamps);
        for (const engine::ModelPart& p : node.parts) {
            // A lit lamp changes only those parts that have a lit material; the others in the node
            // keep their usual one.
            const engine::MaterialHandle h = lit && p.lit ? p.lit : p.material;
            // The renderer's own material replaces that of painted parts, so one model can appear
            // in several colours. It wins over the lit material too.
            const engine::Material* mat = p.paint && m.material ? m.material.get() : assets.material(h);
            // The last field records that the part really shows lit, which spares it from the size
            // test in buildSceneFrame.
            into.push_back({p.mesh, mat, at, lit && p.lit});
        }
    }
}

namespace {

// Low's stand-in for a far model: its box, in the colour of its largest
// surface (Low draws no pictures, so the box shows as the block's walls do
// near by).
void appendModelBox(const engine::ModelRenderer& m, const engine::Assets& assets,
                    std::vector<ModelPiece>& into) {
    // The model must be loaded, as the nodes are looked up in it without a check; buildSceneFrame
    // tests loaded() before choosing the box.
    const engine::Model* model = m.loaded();
    const engine::ModelPart* largest = nullptr;
    for (const int n : m.nodes())
        for (const engine::ModelPart& part : model->nodes[static_cast<std::size_t>(n)].parts)
            if (!largest || part.area > largest->area) largest = &part;
    if (!largest) return;
    const engine::Material* colour =
        largest->paint && m.material ? m.material.get() : assets.material(largest->material);
    // Without a material there is no box at all, unlike a near piece, which falls back to grey.
    if (!colour) return;
    into.push_back({assets.builtinMeshes().box, colour, modelBoxModel(m)});
}

}  // namespace

// The colour is left out because each instance carries its own. No material gives the default
// look.
Look lookOf(const engine::Material* m) {
    if (!m) return {};
    return {m->texture, {m->emissive.r, m->emissive.g, m->emissive.b}};
}

// Follows the chain of coarser meshes while the piece looks small enough from the eye. With a half
// extent of 0.5, a scale of 2 and coarseBelow 0.02, the full mesh is kept up to a distance of 50
// and the next one used beyond it.
engine::MeshHandle levelOfDetail(const engine::Assets& assets, engine::MeshHandle mesh,
                                 const glm::mat4& model, const glm::vec3& eye) {
    const engine::Mesh* m = assets.mesh(mesh);
    if (!m || !m->coarse) return mesh;
    // The largest of the three axis scales, so a piece stretched one way is judged by its longest
    // side.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float distance = glm::length(glm::vec3(model[3]) - eye);
    // A handful of steps at most; the bound only guards against a chain that loops.
    for (int step = 0; step < 8 && m && m->coarse; ++step) {
        const glm::vec3 half = m->bounds.halfExtent();
        // Multiplying by the distance instead of dividing by it keeps an eye exactly at the
        // piece's origin harmless: the right side is 0 and the finer mesh stays.
        if (std::max({half.x, half.y, half.z}) * scale >= m->coarseBelow * distance) break;
        mesh = m->coarse;
        m = assets.mesh(mesh);
    }
    return mesh;
}

namespace {

glm::vec4 toVec(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Vehicles and figures: what moves by physics or along a path.
const engine::SceneObject* mover(const engine::SceneObject& o) {
    // The nearest such ancestor, the object itself included, so the parts of one vehicle all lead
    // to the same body and share one shadow. Null means fixed scenery, which gets no blob.
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p->getComponent<engine::Rigidbody>() || p->getComponent<engine::PathMover>()) return p;
    return nullptr;
}

// A body's extent in its own heading frame (turned about y only), so the
// shadow of a bus turning a corner stays bus-shaped instead of growing into
// the square around it.
struct Footprint {
    glm::vec3 origin;
    float yaw, cosYaw, sinYaw;
    // Starts inside out, so the first point added sets both ends.
    glm::vec3 lo{1e30f}, hi{-1e30f};

    explicit Footprint(const engine::SceneObject& body) : origin(body.position()) {
        const glm::vec3 forward = body.rotation() * glm::vec3(0, 0, 1);
        // Zero faces +z and the angle grows towards +x.
        yaw = std::atan2(forward.x, forward.z);
        cosYaw = std::cos(yaw);
        sinYaw = std::sin(yaw);
    }
    void add(const glm::vec3& world) {
        const glm::vec3 d = world - origin;
        // Turns by the opposite of yaw: a point straight ahead of the body, at (sinYaw, cosYaw),
        // comes out as (0, 1) in x and z. toWorld is the exact inverse, so the two must change
        // together.
        const glm::vec3 local{d.x * cosYaw - d.z * sinYaw, d.y, d.x * sinYaw + d.z * cosYaw};
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    glm::vec3 toWorld(const glm::vec3& local) const {
        return origin +
               glm::vec3{local.x * cosYaw + local.z * sinYaw, local.y, -local.x * sinYaw + local.z * cosYaw};
    }
};

// One piece of a batch, before the batches are cut.
struct Drawn {
    engine::MeshHandle mesh;
    engine::MaterialHandle material;
    Look look;
    // Squared distance from the eye; enough for comparing, and it needs no root.
    float distance2;
    MeshInstance instance;
};

bool sameRun(const Drawn& a, const Drawn& b) {
    return a.mesh == b.mesh && a.look == b.look;
}

// By mesh, then by look, then near ones first: every run of one mesh and one
// look is still one draw, whatever materials it takes in.
bool drawnBefore(const Drawn& a, const Drawn& b) {
    // Compares everything sameRun does, so equal pieces end up side by side. A field added to Look
    // has to be added here too, or its runs would fall apart.
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.look.texture != b.look.texture) return a.look.texture < b.look.texture;
    for (int i = 0; i < 3; ++i)
        if (a.look.emissive[i] != b.look.emissive[i]) return a.look.emissive[i] < b.look.emissive[i];
    return a.distance2 < b.distance2;
}

// A software renderer shades every pixel a nearer piece has not covered yet,
// so the runs go nearest first too, each by its nearest piece: the bus and
// the blocks beside the street first, the ground (its middle far off) last,
// where the streets and buildings already hide most of it.
void runsNearFirst(std::vector<Drawn>& drawn) {
    // Expects the list already sorted by drawnBefore: runs are found by comparing neighbours, and
    // the first piece of each stands for its nearest. Runs with squared distances {4, 100} and {1,
    // 900} come out with the second one first.
    struct Run {
        std::size_t first, count;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (runs.empty() || !sameRun(drawn[runs.back().first], drawn[i])) runs.push_back({i, 0});
        ++runs.back().count;
    }
    // Within a run the nearest piece is the first.
    std::stable_sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
        return drawn[a.first].distance2 < drawn[b.first].distance2;
    });
    std::vector<Drawn> ordered;
    ordered.reserve(drawn.size());
    for (const Run& r : runs)
        ordered.insert(ordered.end(), drawn.begin() + static_cast<std::ptrdiff_t>(r.first),
                       drawn.begin() + static_cast<std::ptrdiff_t>(r.first + r.count));
    drawn = std::move(ordered);
}

void cutBatches(const std::vector<Drawn>& drawn, std::vector<Batch>& into,
                std::vector<MeshInstance>& instances) {
    // Marks where this call's batches begin, so the first piece opens a new batch rather than
    // joining one that was there before, and back() is not read on an empty list.
    const std::size_t firstOfList = into.size();
    for (const Drawn& d : drawn) {
        // A batch covers a contiguous stretch of `instances`, starting at its current size, so it
        // has to be opened before the piece is stored. Because the index counts from the start of
        // the shared array, several lists can be cut into the same one.
        if (into.size() == firstOfList || into.back().mesh != d.mesh || into.back().material != d.material)
            into.push_back({d.mesh, d.material, instances.size(), 0});
        instances.push_back(d.instance);
        ++into.back().count;
    }
}

}  // namespace

// Cuts the screen square by the horizon and returns the part above it, corner by corner in order;
// empty when the view is wholly below. A level camera with up.y = 1 gives (1, 0), (1, 1), (-1, 1),
// (-1, 0), the upper half.
std::vector<glm::vec2> skyOnScreen(const glm::vec3& forward, const glm::vec3& right, const glm::vec3& up) {
    const glm::vec2 square[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The vertical part of the view ray through a screen point. It is linear in p, so the crossing
    // on an edge can be interpolated exactly.
    const auto height = [&](const glm::vec2& p) { return forward.y + p.x * right.y + p.y * up.y; };
    std::vector<glm::vec2> corners;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = square[i], b = square[(i + 1) % 4];
        const float ha = height(a), hb = height(b);
        if (ha >= 0.0f) corners.push_back(a);
        // The two heights lie on different sides here, so their difference cannot be zero. Heights
        // of -1 and 1 cross at -1 / (-1 - 1) = 0.5, the middle of the edge.
        if ((ha >= 0.0f) != (hb >= 0.0f)) corners.push_back(a + (b - a) * (ha / (ha - hb)));
    }
    return corners;
}

SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect, const game::Route& route,
                           const RenderSettings& settings, const std::optional<Sun>& sun) {
    SceneFrame f;
    const engine::Assets& assets = scene.world().assets();
    f.assets = &assets;
    f.settings = settings;
    if (const engine::Material* sky = scene.skybox) {
        f.skyColor = toVec(sky->color);
        f.horizonColor = toVec(sky->horizon);
    }
    // Has to follow the sky, whose colour tints the default daylight.
    f.sun = sun ? *sun : daylight(glm::vec3(f.skyColor));
    if (const auto cam = scene.world().cameraRig().view(scene)) {
        f.hasCamera = true;
        f.eye = cam->position;
        f.view = viewMatrix(f.eye, cam->rotation);
        f.projection =
            projectionMatrix(fieldOfViewFor(cam->fieldOfView, aspect), aspect, cam->nearPlane, cam->farPlane);
        f.farPlane = cam->farPlane;
    }
    // A skybox with its own haze decides; otherwise the density follows the far plane, so a plane
    // at 800 gives 0.002.
    f.fogDensity =
        scene.skybox && scene.skybox->haze > 0.0f ? scene.skybox->haze : 1.6f / std::max(f.farPlane, 1.0f);
    // Rain comes after the sky, sun and fog are settled because it alters those values, and before
    // the limits below, which depend on the final density: 0.002 becomes 0.0044.
    if (game::raining(scene)) {
        const Weather wet = underRain({f.skyColor, f.horizonColor, f.sun, f.fogDensity});
        f.skyColor = wet.skyColor;
        f.horizonColor = wet.horizonColor;
        f.sun = wet.sun;
        f.fogDensity = wet.fogDensity;
    }
    // Low works the fog out at the vertices of what is small enough for that:
    // across a piece of radius r the fog strays from its per-pixel value by at
    // most about 1.75 (r * density)^2, kept here to three colour steps.
    const float broadFrom =
        settings.quality == Quality::Low ? 0.082f / std::max(f.fogDensity, 1e-6f) : std::numeric_limits<float>::max();
    // Means something only with a camera. The tests below ask hasCamera first, so a scene without
    // one is kept whole.
    const Frustum frustum(f.projection * f.view);
    // At Low, what would cover only a few pixels is left out: a far lamp or
    // bench costs the software renderer its every vertex for next to nothing
    // on the screen. Radius over distance, about eight pixels across at 720.
    const float smallest = settings.quality == Quality::Low ? 1.0f / 80.0f : 0.0f;
    // Compares squares to avoid a root. At Low a piece of radius 0.5 goes beyond 40 units; at the
    // other levels `smallest` is 0 and nothing is too small.
    const auto tooSmall = [&](const glm::vec3& center, float radius) {
        const glm::vec3 away = center - f.eye;
        return radius * radius < smallest * smallest * glm::dot(away, away);
    };
    // One footprint for each moving body, grown by all its parts that cast a shadow.
    std::map<const engine::SceneObject*, Footprint> shadowCasters;
    // See-through pieces go to their own list whatever their size. Solid ones go to `broad` when
    // their radius exceeds broadFrom, which at Low is 0.082 / 0.002 = 41 for a density of 0.002,
    // and otherwise to `opaque`.
    std::vector<Drawn> opaque, broad, transparent;
    std::vector<Piece> pieces;
    std::vector<ModelPiece> modelPieces;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& comp : o->components()) {
            if (!comp->enabled()) continue;
            if (const auto* m = engine::componentAs<const engine::MeshRenderer>(comp.get())) {
                const glm::mat4 model = meshModel(*m);
                const glm::vec3 center(model[3]);
                // The unit primitives fit in a sphere of radius sqrt(3)/2 before scaling.
                const float radius =
                    0.87f * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
                // Done before the culling below, so a body partly out of view still casts its
                // whole shadow.
                if (m->castShadow && m->shape != engine::Shape::Plane)
                    if (const engine::SceneObject* body = mover(*o)) {
                        Footprint& b = shadowCasters.try_emplace(body, *body).first->second;
                        // The three low bits of the counter pick the sides: corner 5 is +x, -y,
                        // +z.
                        for (int corner = 0; corner < 8; ++corner)
                            b.add(glm::vec3(model * glm::vec4((corner & 1) ? 0.5f : -0.5f,
                                                              (corner & 2) ? 0.5f : -0.5f,
                                                              (corner & 4) ? 0.5f : -0.5f, 1.0f)));
                    }
                // Tests the shape as a whole, so a capsule's three pieces stay or go together and
                // count once.
                if (f.hasCamera && (!frustum.intersectsSphere(center, radius) || tooSmall(center, radius))) {
                    ++f.culled;
                    continue;
                }
                const glm::vec4 color =
                    m->material ? toVec(m->material->color) : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
                const engine::MaterialHandle material =
                    m->material ? m->material->handle() : engine::MaterialHandle{};
                const Look look = lookOf(m->material.get());
                pieces.clear();
                appendPieces(*m, assets.builtinMeshes(), pieces);
                for (const Piece& p : pieces) {
                    const glm::vec3 away = glm::vec3(p.model[3]) - f.eye;
                    const float d2 = glm::dot(away, away);
                    (color.a < 0.999f ? transparent : radius > broadFrom ? broad : opaque)
                        .push_back({levelOfDetail(assets, p.mesh, p.model, f.eye),
                                    material,
                                    look,
                                    d2,
                                    {p.model, color}});
                }
            } else if (const auto* mr = engine::componentAs<const engine::ModelRenderer>(comp.get())) {
                modelPieces.clear();
                // Low swaps the model for its box beyond this distance; a boxBeyond of 0 means it
                // is never swapped.
                if (f.hasCamera && settings.quality == Quality::Low && mr->boxBeyond > 0.0f && mr->loaded() &&
                    glm::distance(o->position(), f.eye) > mr->boxBeyond)
                    appendModelBox(*mr, assets, modelPieces);
                else
                    appendModelPieces(*mr, assets, modelPieces);
                const engine::SceneObject* body = mr->castShadow ? mover(*o) : nullptr;
                for (const ModelPiece& p : modelPieces) {
                    const engine::Mesh* mesh = assets.mesh(p.mesh);
                    if (!mesh) continue;
                    // A model's mesh need not be centred on its origin, so the bounds' centre is
                    // carried into the world for culling and distance.
                    const glm::vec3 center(p.model * glm::vec4(mesh->bounds.center(), 1.0f));
                    const glm::vec3 half = mesh->bounds.halfExtent();
                    const float radius = glm::length(half) * std::max({glm::length(glm::vec3(p.model[0])),
                                                                       glm::length(glm::vec3(p.model[1])),
                                                                       glm::length(glm::vec3(p.model[2]))});
                    if (body) {
                        Footprint& b = shadowCasters.try_emplace(body, *body).first->second;
                        for (int corner = 0; corner < 8; ++corner)
                            b.add(
                                glm::vec3(p.model * glm::vec4(mesh->bounds.center() +
                                                                  glm::vec3((corner & 1) ? half.x : -half.x,
                                                                            (corner & 2) ? half.y : -half.y,
                                                                            (corner & 4) ? half.z : -half.z),
                                                              1.0f)));
                    }
                    // A lit lamp skips the size test: its glow should still show from far off,
                    // where the lamp itself covers few pixels.
                    if (f.hasCamera &&
                        (!frustum.intersectsSphere(center, radius) || (!p.lit && tooSmall(center, radius)))) {
                        ++f.culled;
                        continue;
                    }
                    const glm::vec4 color =
                        p.material ? toVec(p.material->color) : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
                    const glm::vec3 away = center - f.eye;
                    const float d2 = glm::dot(away, away);
                    (color.a < 0.999f ? transparent : radius > broadFrom ? broad : opaque)
                        .push_back({p.mesh,
                                    p.material ? p.material->handle() : engine::MaterialHandle{},
                                    lookOf(p.material),
                                    d2,
                                    {p.model, color}});
                }
            } else if (const auto* s = engine::componentAs<const engine::SpriteRenderer>(comp.get())) {
                glm::mat4 model =
                    glm::translate(glm::mat4(1.0f), o->position()) * glm::mat4_cast(o->rotation());
                // The sprite lies in its object's x-z plane, so the second size goes to z.
                model = glm::scale(model, glm::vec3(s->size.x, 1.0f, s->size.y) * o->lossyScale());
                f.sprites.push_back({model, toVec(s->color)});
            }
        }
    }
    // The order of the two calls matters: runsNearFirst needs the neighbours that drawnBefore puts
    // together.
    for (std::vector<Drawn>* solid : {&opaque, &broad}) {
        std::sort(solid->begin(), solid->end(), drawnBefore);
        runsNearFirst(*solid);
    }
    // Blending depends on the order: see-through pieces keep the scene's, by
    // mesh only, and a batch ends where the material changes.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Drawn& a, const Drawn& b) { return a.mesh < b.mesh; });
    f.instances.reserve(opaque.size() + broad.size() + transparent.size());
    // The three lists share f.instances, and each batch records where its pieces start in it.
    cutBatches(opaque, f.batches, f.instances);
    cutBatches(broad, f.broad, f.instances);
    cutBatches(transparent, f.transparent, f.instances);
    gatherStationMarkers(route, f.eye, scene.world().time(), f.hasCamera ? &frustum : nullptr, f.markers);
    for (const auto& [body, b] : shadowCasters) {
        // The middle of the footprint at its lowest point, turned back into the world, so the blob
        // lies under the body.
        const glm::vec3 c = b.toWorld({(b.lo.x + b.hi.x) * 0.5f, b.lo.y, (b.lo.z + b.hi.z) * 0.5f});
        // 0.6 of the full extent rather than half, so the shadow reaches a little past the body:
        // 2.5 by 10 gives radii of 1.5 and 6.
        const float rx = (b.hi.x - b.lo.x) * 0.6f, rz = (b.hi.z - b.lo.z) * 0.6f;
        if (f.hasCamera && !frustum.intersectsSphere(c, std::max(rx, rz))) continue;
        f.blobs.push_back({c, rx, rz, b.yaw});
    }
    return f;
}

SceneFrame buildSceneFrame(const engine::Scene& scene, float aspect) {
    return buildSceneFrame(scene, aspect, game::routeOf(scene));
}

}  // namespace frontend
