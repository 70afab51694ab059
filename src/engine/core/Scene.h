#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
struct ClassInfo;
const ClassInfo* registeredClass(const std::type_info& type);
class SceneObject;
class World;
struct Material;

// The objects of one loaded scene, in scene order (file order, depth first),
// and the per-phase lists of their components. Built dormant: nothing is told
// of its activation until goLive().
class Scene {
  public:
    Scene(World& world, std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    void setBuildIndex(int index) { buildIndex_ = index; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::vector<SceneObject*> roots() const;

    // The first active object with the tag, in scene order; nullptr when none.
    SceneObject* findWithTag(std::string_view tag) const;
    // By path of names from a root ("Canvas/Menu/PlayButton"), active or not.
    SceneObject* find(std::string_view path) const;

    // Every component of the registered class T (final, so that no subclass
    // hides under another class), in the order they were added, which is scene
    // order, active or not: a lookup each frame without a walk over every
    // object. Empty for a class that is not registered.
    template <class T>
    std::vector<T*> componentsOf() const {
        static_assert(std::is_final_v<T>);
        std::vector<T*> out;
        if (const auto it = byClass_.find(registeredClass(typeid(T))); it != byClass_.end())
            for (Component* c : it->second) out.push_back(static_cast<T*>(c));
        return out;
    }

    // Every registered class with components here, each with its components
    // in the order they were added, active or not.
    const std::unordered_map<const ClassInfo*, std::vector<Component*>>& componentsByClass() const {
        return byClass_;
    }

    Material* skybox = nullptr;

    bool live() const { return live_; }
    // Every active object gets first-time init and enable, in scene order.
    void goLive();
    // Every live component is disabled (their hooks run); the scene stays in memory.
    void shutDown();

    const std::vector<Component*>& updaters(int phase) const { return updaters_[phase]; }
    const std::vector<Component*>& lateUpdaters() const { return lateUpdaters_; }

  private:
    friend class SceneObject;
    void registerComponent(Component& c);
    // Behaviours look objects up by tag every frame; the index spares them a
    // walk over every object. Built on first use, dropped on any new object or tag.
    void forgetTags() { byTag_.clear(); }

    World* world_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    mutable std::unordered_map<std::string, std::vector<SceneObject*>> byTag_;  // scene order
    std::vector<Component*> updaters_[3];
    std::vector<Component*> lateUpdaters_;
    std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass_;
};

}  // namespace engine
