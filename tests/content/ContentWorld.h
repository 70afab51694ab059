#pragma once

// The real content under test: a test world (recording fakes for the
// services) with the real assets and the real build list.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Widgets.h"
#include "support/TestWorld.h"

namespace content_testing {

// A registered static field ("MenuManager.levelNumber"), as a menu would set it.
inline void setStatic(const char* field, int v) {
    engine::Registry::instance().findStatic(field)->set(v);
}

inline std::string assetDir() {
    const char* a = std::getenv("BUSGAME_ASSETS");
    return a ? a : BUSGAME_ASSET_DIR;
}

class ContentWorld : public testing_support::TestWorld {
  public:
    ContentWorld() { buildListRead = world().buildList().loadFile(assetDir() + "/scenes/build.json", log()); }

    bool buildListRead = false;

    // Lines the engine logged as warnings or errors (a failed load, a failed
    // call, a path mover without a path, ...).
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const std::string& l : const_cast<ContentWorld*>(this)->log().lines())
            if (l.rfind("warning: ", 0) == 0 || l.rfind("error: ", 0) == 0) out.push_back(l);
        return out;
    }

    engine::SceneObject& at(const std::string& path) {
        engine::SceneObject* o = world().scene().find(path);
        if (!o) throw std::runtime_error("no object at " + path + " in " + world().scene().name());
        return *o;
    }

    // A player's touch: false when the button is hidden or not interactable.
    bool press(const std::string& path) {
        engine::Button* b = at(path).getComponent<engine::Button>();
        if (!b) throw std::runtime_error(path + " is not a button");
        return b->object().activeInHierarchy() && b->click();
    }

    bool activeAt(const std::string& path) { return at(path).activeInHierarchy(); }
};

}  // namespace content_testing
