/*
 * Owns the scene's objects and keeps indexes over them: objects by tag, components by class and by
 * update phase. Objects made before goLive() stay inactive until it activates the tree from the
 * roots down, while later ones take their active state on creation. shutDown() sends the disable
 * hooks while the objects still exist.
 */
#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace engine {

Scene::Scene(World& world, std::string name, int buildIndex)
    : world_(&world), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    // The tag index holds a snapshot of the objects, so a new one makes it stale.
    forgetTags();
    SceneObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->addChild(&o);
    }
    // Only the flag is set here; no activation hook is called.
    if (live_) o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    return o;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    // An empty map means the index has yet to be built. It includes inactive objects and activity
    // is tested at lookup, so activation changes need no rebuild.
    if (byTag_.empty())
        for (auto& o : objects_) byTag_[o->tag()].push_back(o.get());
    const auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

// Walks a path such as "a/b": the first root named "a", then its child "b". A later root of the
// same name is not tried when the child is missing.
SceneObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    SceneObject* at = nullptr;
    for (auto& o : objects_)
        if (!o->parent() && o->name() == head) {
            at = o.get();
            break;
        }
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (at && !rest.empty()) {
        const auto s = rest.find('/');
        at = at->findChild(rest.substr(0, s));
        rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
    }
    return at;
}

void Scene::registerComponent(Component& c) {
    const ClassInfo* info = c.classInfo();
    if (info) byClass_[info].push_back(&c);
    // Without class info the virtual methods alone decide; with it, the class must also be marked
    // as having the update.
    if (!info || info->updates) updaters_[static_cast<int>(c.updatePhase())].push_back(&c);
    if (c.wantsLateUpdate() && (!info || info->lateUpdates)) lateUpdaters_.push_back(&c);
}

void Scene::goLive() {
    if (live_) return;
    // Set before the hooks run, so objects they create become active at once. The loop walks the
    // copy roots() returned, which such additions cannot disturb.
    live_ = true;
    // Roots in scene order; propagation visits each subtree parent first.
    for (SceneObject* r : roots())
        if (r->activeSelf() && !r->activeInHierarchy()) r->propagateActivation(true);
}

void Scene::shutDown() {
    for (auto& o : objects_)
        for (auto& c : o->components()) c->notifyDisable();
    live_ = false;
}

}  // namespace engine
