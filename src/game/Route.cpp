/*
 * Turns the objects of a scene into an ordered route: stops with their ground, colour and open or
 * served state, the stop to head for, and the line to follow. RouteQuery::read sorts out the
 * candidate objects when it meets a new scene, then rebuilds each stop from those candidates on
 * every call, and settle picks the target once all stops are known. The returned reference points
 * into the query itself, so the next read overwrites what it shows.
 */
#include "game/Route.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/render/Renderers.h"
#include "freedrive/checkpoint.h"
#include "freedrive/finish.h"
#include "passengers/Station.h"

namespace game {

// Whatever is not one of the three pick-up stations falls through to a drop-off, so a new pick-up
// value has to be added to this test.
StopKind stopKind(Station station) {
    const bool pickUp =
        station == Station::Pickup || station == Station::Pick_2 || station == Station::Pick_3;
    return pickUp ? StopKind::PickUp : StopKind::DropOff;
}

namespace {

// Does not ask whether the box is enabled, unlike volume(): candidates are chosen once per scene,
// and a zone whose box is off at that moment must still be found when it is switched on later.
bool hasTriggerBox(const engine::SceneObject& o) {
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (c->isTrigger) return true;
    return false;
}

// The volume the vehicle has to enter.
const engine::BoxCollider* volume(const engine::SceneObject& o) {
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (c->enabled() && c->isTrigger) return c;
    return nullptr;
}

template <class T>
bool runs(const engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    const T* b = o.getComponent<T>();
    return b && b->enabled();
}

// A station needs an active object and an enabled trigger, while a gate or finish line needs its
// behaviour enabled on an active object and does not depend on a box.
bool isOpen(const engine::SceneObject& o, StopKind kind) {
    switch (kind) {
        case StopKind::PickUp:
        case StopKind::DropOff:
            return o.activeInHierarchy() && volume(o);
        case StopKind::Gate:
            return runs<checkpoint>(o);
        case StopKind::Finish: {
            // The finish line stays in place after the vehicle arrives; only its marker goes.
            if (!runs<finish>(o)) return false;
            const engine::SpriteRenderer* s = o.getComponent<engine::SpriteRenderer>();
            return !s || s->enabled();
        }
    }
    return false;
}

glm::vec3 kindColor(StopKind kind) {
    switch (kind) {
        case StopKind::PickUp:
            return kPickUpColor;
        case StopKind::DropOff:
            return kDropOffColor;
        case StopKind::Gate:
            return kGateColor;
        case StopKind::Finish:
            return kFinishColor;
    }
    return kGateColor;
}

// So that whatever marks the stop agrees with what the level paints there.
glm::vec3 paintedColor(const engine::SceneObject& o, StopKind kind) {
    // The first enabled mesh with a material wins. The sprite below it is taken even when
    // disabled, so a finish line keeps its colour after its marker goes.
    for (const engine::MeshRenderer* m : o.getComponents<engine::MeshRenderer>())
        if (m->enabled() && m->material) {
            const engine::Color& c = m->material->color;
            return {c.r, c.g, c.b};
        }
    if (const engine::SpriteRenderer* s = o.getComponent<engine::SpriteRenderer>())
        return {s->color.r, s->color.g, s->color.b};
    return kindColor(kind);
}

Stop stopAt(const engine::SceneObject& o, StopKind kind) {
    Stop s;
    s.object = &o;
    s.kind = kind;
    s.open = isOpen(o, kind);
    s.color = paintedColor(o, kind);
    const engine::BoxCollider* zone = volume(o);
    // Without a volume the footprint's extents stay zero, so every point of it is the object's own
    // position.
    if (!zone) {
        s.point = o.position();
        s.footprint.floor = s.point;
        return s;
    }
    s.point = o.transformPoint(zone->center);
    // A box 4 wide under a scale of 2 gives a half of 4. A mirrored scale of -2 gives -4, hence
    // the fabs below: the floor stays under the centre and the half lengths stay positive.
    const glm::vec3 half = zone->size * o.lossyScale() * 0.5f;
    const glm::quat turn = o.rotation();
    Footprint& f = s.footprint;
    f.floor = s.point - turn * glm::vec3(0.0f, std::fabs(half.y), 0.0f);
    f.across = turn * glm::vec3(half.x, 0.0f, 0.0f);
    f.along = turn * glm::vec3(0.0f, 0.0f, half.z);
    f.halfWidth = std::fabs(half.x);
    f.halfLength = std::fabs(half.z);
    return s;
}

// A level switched off takes its stops with it; a stop of its own switched off
// is served or still held back.
bool onRoute(const engine::SceneObject& o) {
    return !o.parent() || o.parent()->activeInHierarchy();
}

// The station test comes first, so a tagged trigger box that also has a checkpoint is a station. A
// station tag without a trigger box falls through to the behaviour tests.
std::optional<StopKind> candidateKind(const engine::SceneObject& o) {
    if (const std::optional<Station> station = stationOf(o.tag()); station && hasTriggerBox(o))
        return stopKind(*station);
    if (o.getComponent<checkpoint>()) return StopKind::Gate;
    if (o.getComponent<finish>()) return StopKind::Finish;
    return std::nullopt;
}

bool isLine(const engine::SceneObject& o) {
    return o.name() == "Route" && o.getComponent<engine::Path>();
}

// The waypoints are copied only when the line object changes, so a path that moves afterwards
// keeps its first points here.
void readLine(Route& route, const engine::SceneObject* line) {
    if (line == route.lineObject) return;
    route.lineObject = line;
    route.line.clear();
    if (line) route.line = line->getComponent<engine::Path>()->waypoints();
}

// Expects stops fresh from stopAt, with served still false. For closed, open, closed the target is
// 1: the first stop is served and the third is merely held back. With none open, all are served.
void settle(Route& route) {
    route.target.reset();
    for (std::size_t i = 0; i < route.stops.size() && !route.target; ++i)
        if (route.stops[i].open) route.target = i;
    const std::size_t behind = route.target.value_or(route.stops.size());
    for (std::size_t i = 0; i < behind; ++i) route.stops[i].served = !route.stops[i].open;
}

}  // namespace

const Route& RouteQuery::read(const engine::Scene& scene) {
    const std::uint64_t number = scene.world().scenesStarted();
    // The start count is compared as well as the address, since a new scene may be created where
    // the old one was.
    if (&scene != scene_ || number != sceneNumber_) {
        scene_ = &scene;
        sceneNumber_ = number;
        stops_.clear();
        lines_.clear();
        // This also forgets lineObject, so readLine cannot take a new object at an old address for
        // the line it has already read.
        route_ = {};
        std::vector<Candidate> gates, finishes;
        for (const auto& o : scene.objects()) {
            if (isLine(*o)) lines_.push_back(o.get());
            const std::optional<StopKind> kind = candidateKind(*o);
            if (!kind) continue;
            std::vector<Candidate>& list = *kind == StopKind::Gate     ? gates
                                           : *kind == StopKind::Finish ? finishes
                                                                       : stops_;
            list.push_back({o.get(), *kind});
        }
        stops_.insert(stops_.end(), gates.begin(), gates.end());
        stops_.insert(stops_.end(), finishes.begin(), finishes.end());
    }
    route_.stops.clear();
    for (const Candidate& c : stops_)
        if (onRoute(*c.object)) route_.stops.push_back(stopAt(*c.object, c.kind));
    settle(route_);
    const engine::SceneObject* line = nullptr;
    for (const engine::SceneObject* o : lines_)
        if (o->activeInHierarchy()) {
            line = o;
            break;
        }
    readLine(route_, line);
    return route_;
}

// Returned by value because the query, which owns the route, ends with this call.
Route routeOf(const engine::Scene& scene) {
    RouteQuery query;
    return query.read(scene);
}

}  // namespace game
