/*
 * Turns scene JSON into objects and components of a Scene, in two passes. The first walks the
 * object tree, expands prefabs, attaches components and records each id, but only queues the
 * components' field values. The second assigns the queue in order, so a field can name an object
 * that comes later in the file. The public functions read or parse the text, then hand the JSON to
 * a Loader made for that one load. The first error ends the load with a message, and what was
 * built by then stays in the scene.
 */
#include "engine/scene/SceneLoader.h"

#include <deque>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/JsonNumbers.h"
#include "engine/scene/Registry.h"
#include "engine/services/JsonInput.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Thrown with the place already in the message.
struct Fault {
    // Kept apart from LoadError, which carries no place: assign() catches that one and turns it
    // into a Fault.
    std::string message;
};

// Points into the parsed files, which outlive the load; `where` into the loader's own store.
struct PendingField {
    Component* component;
    const std::string* field;
    const json* value;
    std::string scope;         // prefix of the ids the value names
    const std::string* where;  // file and object, for messages
};

// Serves one load and is its own FieldContext: while assign() runs, field loaders call back into
// object(), material() and clip() to turn names into references.
class Loader : public FieldContext {
  public:
    Loader(Scene& scene, std::string label) : scene_(scene), label_(std::move(label)) {}

    void load(const json& root) {
        if (!root.is_object()) throw Fault{label_ + ": a scene file is a JSON object"};
        checkKeys(root, {"objects", "skybox"}, label_);
        if (root.contains("skybox")) {
            if (!root["skybox"].is_string()) throw Fault{label_ + ": \"skybox\" must be a material name"};
            scene_.skybox = &materialAt(root["skybox"].get<std::string>(), label_ + ": skybox");
        }
        if (!root.contains("objects") || !root["objects"].is_array())
            throw Fault{label_ + ": \"objects\" must be an array"};
        for (const json& o : root["objects"]) build(o, nullptr, "", label_);
        // Must come after every object is built, as ids are complete only then. The queue order
        // also matters: a prefab's own values stand before the overrides of its instance, so the
        // overrides are assigned last and win.
        for (PendingField& p : pending_) assign(p);
    }

    SceneObject& object(const std::string& id) override {
        // Looked up relative to where the value was written: in scope "car1/", the id "wheel"
        // means "car1/wheel". A value inside a prefab therefore cannot reach objects outside it,
        // while one outside can name "car1/wheel" in full.
        auto it = ids_.find(scope_ + id);
        if (it == ids_.end()) throw LoadError("no object with id '" + id + "'");
        return *it->second;
    }
    Material& material(const std::string& name) override { return materialAt(name, ""); }
    AudioClip& clip(const std::string& name) override {
        AudioClip* c = scene_.world().assets().clip(name);
        if (!c) throw LoadError("no audio clip named '" + name + "'");
        return *c;
    }

  private:
    // An empty `where` means the call came from a field being assigned, so the LoadError goes to
    // assign(), which adds the place. Other callers pass the place and get a finished Fault.
    Material& materialAt(const std::string& name, const std::string& where) {
        Material* m = scene_.world().assets().material(name);
        if (!m) {
            if (where.empty()) throw LoadError("no material named '" + name + "'");
            throw Fault{where + ": no material named '" + name + "'"};
        }
        return *m;
    }

    // A misspelt key stops the load here instead of being silently ignored.
    static void checkKeys(const json& o, std::initializer_list<const char*> allowed,
                          const std::string& where) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) throw Fault{where + ": unknown key \"" + it.key() + "\""};
        }
    }

    static Vec3 vec3(const json& j, const std::string& where, const char* key) {
        Vec3 v{0.0f};
        if (!j.is_array() || j.size() != 3 || !jsonToFloat(j[0], v.x) || !jsonToFloat(j[1], v.y) ||
            !jsonToFloat(j[2], v.z))
            throw Fault{where + ": \"" + key + "\" must be three numbers a float holds, found " + j.dump()};
        return v;
    }

    static std::string str(const json& j, const std::string& where, const char* key) {
        if (!j.is_string()) throw Fault{where + ": \"" + key + "\" must be a string, found " + j.dump()};
        return j.get<std::string>();
    }

    // Name, tag, activation and transform: shared by objects and prefab instances.
    static void applyCommon(SceneObject& o, const json& j, const std::string& where) {
        if (j.contains("name")) o.setName(str(j["name"], where, "name"));
        if (j.contains("tag")) o.setTag(str(j["tag"], where, "tag"));
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) throw Fault{where + ": \"active\" must be true or false"};
            o.setActive(j["active"].get<bool>());
        }
        if (j.contains("position")) o.setLocalPosition(vec3(j["position"], where, "position"));
        if (j.contains("rotation")) o.setLocalEulerAngles(vec3(j["rotation"], where, "rotation"));
        if (j.contains("scale")) o.setLocalScale(vec3(j["scale"], where, "scale"));
    }

    // Runs before the keys are checked, so it uses name and id only when they are strings and
    // leaves errors about them to the later steps.
    std::string describe(const json& j, const std::string& file) {
        std::string w = file + ": object";
        if (j.contains("name") && j["name"].is_string()) w += " '" + j["name"].get<std::string>() + "'";
        if (j.contains("id") && j["id"].is_string()) w += " (id " + j["id"].get<std::string>() + ")";
        return w;
    }

    // Depth first: an object exists and has its id and components before its children are built
    // under it. `scope` is prefixed to ids and is empty outside prefabs; `file` only serves
    // messages.
    SceneObject& build(const json& j, SceneObject* parent, const std::string& scope,
                       const std::string& file) {
        if (!j.is_object()) throw Fault{file + ": an object must be a JSON object, found " + j.dump()};
        const std::string where = describe(j, file);
        // A prefab's definition passes through here as well, so it may itself be an instance of
        // another prefab with overrides of its own.
        if (j.contains("prefab")) return instance(j, parent, scope, where);
        checkKeys(j,
                  {"id", "name", "tag", "active", "position", "rotation", "scale", "components", "children"},
                  where);
        SceneObject& o =
            scene_.createObject(j.contains("name") ? str(j["name"], where, "name") : "Object", parent);
        registerId(j, o, scope, where);
        applyCommon(o, j, where);
        if (j.contains("components")) {
            if (!j["components"].is_array()) throw Fault{where + ": \"components\" must be an array"};
            for (const json& c : j["components"]) addComponent(o, c, scope, where);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) throw Fault{where + ": \"children\" must be an array"};
            for (const json& c : j["children"]) build(c, &o, scope, file);
        }
        return o;
    }

    void registerId(const json& j, SceneObject& o, const std::string& scope, const std::string& where) {
        if (!j.contains("id")) return;
        const std::string id = scope + str(j["id"], where, "id");
        // emplace leaves an existing entry alone, so a repeated id is reported rather than
        // redirecting earlier references. The same id in two instances is no clash, as their
        // scopes differ.
        if (!ids_.emplace(id, &o).second) throw Fault{where + ": the id '" + id + "' is used twice"};
    }

    void addComponent(SceneObject& o, const json& c, const std::string& scope, const std::string& where) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw Fault{where + ": a component needs a \"type\", found " + c.dump()};
        const std::string type = c["type"].get<std::string>();
        const ClassInfo* info = Registry::instance().find(type);
        if (!info) throw Fault{where + ": unknown class \"" + type + "\""};
        // A registered class without a `make` function can be found by name but not created from a
        // scene.
        if (!info->make) throw Fault{where + ": class \"" + type + "\" cannot be placed in a scene"};
        Component& comp = o.attach(info->make());
        const std::string& kept = keep(where);
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type") continue;
            // Set at once, as it belongs to every component and names no other object; it does not
            // go through the class's field list.
            if (it.key() == "enabled") {
                if (!it->is_boolean()) throw Fault{where + ": " + type + ".enabled must be true or false"};
                comp.setEnabled(it->get<bool>());
                continue;
            }
            // The key and value are kept as pointers into the parsed JSON, which must not be
            // changed or freed before the fields are assigned.
            pending_.push_back({&comp, &it.key(), &*it, scope, &kept});
        }
    }

    SceneObject& instance(const json& j, SceneObject* parent, const std::string& scope,
                          const std::string& where) {
        checkKeys(j, {"prefab", "id", "name", "tag", "active", "position", "rotation", "scale", "overrides"},
                  where);
        const std::string prefab = str(j["prefab"], where, "prefab");
        // The list holds the prefabs being expanded right now, so A containing B containing A is
        // caught before it recurses without end. Two instances of A side by side are fine, since
        // each is removed when done.
        for (const std::string& open : instancing_)
            if (open == prefab) throw Fault{where + ": prefab " + prefab + " contains itself"};
        const json& def = prefabJson(prefab, where);
        const std::string id =
            j.contains("id") ? str(j["id"], where, "id") : "#" + std::to_string(++anonymous_);
        const std::string inner = scope + id + "/";
        instancing_.push_back(prefab);
        SceneObject& root = build(def, parent, inner, "prefab " + prefab);
        instancing_.pop_back();
        // The root is also entered under the instance's id, so "car1" names the root and
        // "car1/wheel" an object inside.
        if (!ids_.emplace(scope + id, &root).second)
            throw Fault{where + ": the id '" + id + "' is used twice"};
        // Applied after the build, so that the instance's values replace those the prefab gave its
        // root.
        applyCommon(root, j, where);
        if (j.contains("overrides")) applyOverrides(j["overrides"], root, inner, scope, where);
        return root;
    }

    // {"<inner id, or \"\" for the root>": {"active": false, "components": {"Type": {"field": value}}}}
    void applyOverrides(const json& ov, SceneObject& root, const std::string& inner, const std::string& scope,
                        const std::string& where) {
        if (!ov.is_object()) throw Fault{where + ": \"overrides\" must be an object"};
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            const std::string w = where + ", override '" + it.key() + "'";
            SceneObject* target = &root;
            if (!it.key().empty()) {
                // Overrides reach into nested instances by the longer id: "door/handle" is the
                // object "handle" in the inner instance "door".
                auto found = ids_.find(inner + it.key());
                if (found == ids_.end()) throw Fault{w + ": the prefab has no object with that id"};
                target = found->second;
            }
            const json& body = *it;
            if (!body.is_object()) throw Fault{w + ": must be an object"};
            checkKeys(body, {"name", "tag", "active", "position", "rotation", "scale", "components"}, w);
            applyCommon(*target, body, w);
            if (!body.contains("components")) continue;
            if (!body["components"].is_object()) throw Fault{w + ": \"components\" must be an object"};
            for (auto c = body["components"].begin(); c != body["components"].end(); ++c) {
                Component* comp = nullptr;
                // Takes the first component of that class; a second one of the same class on the
                // object cannot be addressed.
                for (auto& have : target->components())
                    if (have->className() == c.key()) {
                        comp = have.get();
                        break;
                    }
                if (!comp) throw Fault{w + ": the object has no " + c.key()};
                if (!c->is_object()) throw Fault{w + ": " + c.key() + " must be an object of fields"};
                for (auto f = c->begin(); f != c->end(); ++f) {
                    if (f.key() == "enabled" && f->is_boolean()) {
                        comp->setEnabled(f->get<bool>());
                        continue;
                    }
                    // Queued with the outer scope, not `inner`: ids in an override value are those
                    // of the file that places the prefab, so an override can link an instance to
                    // its surroundings.
                    pending_.push_back({comp, &f.key(), &*f, scope, &keep(w)});
                }
            }
        }
    }

    // Each prefab file is read once per load and shared by its instances. The returned reference
    // stays valid while nested prefabs are added, because a std::map does not move its entries;
    // the pending fields rely on this too.
    const json& prefabJson(const std::string& name, const std::string& where) {
        auto it = prefabs_.find(name);
        if (it != prefabs_.end()) return it->second;
        const std::string path = scene_.world().assets().folder() + "/prefabs/" + name + ".json";
        JsonFile file = readJsonFile(path, kSceneJson);
        if (file.status == JsonFile::Status::Missing) throw Fault{where + ": no prefab file " + path};
        if (!file.good()) throw Fault{where + ": prefab " + file.error};
        return prefabs_.emplace(name, std::move(file.value)).first->second;
    }

    void assign(PendingField& p) {
        const ClassInfo* info = p.component->classInfo();
        const std::string& where = *p.where;
        const std::string& field = *p.field;
        const FieldInfo* f = info ? info->field(field) : nullptr;
        if (!f) throw Fault{where + ": " + p.component->className() + " has no field \"" + field + "\""};
        // Must be set before the field is loaded, as object() reads it when the field's loader
        // calls back.
        scope_ = p.scope;
        const auto at = [&] { return where + ": " + p.component->className() + "." + field; };
        try {
            f->load(*p.component, *p.value, *this);
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            // A message starting with '[' continues the field's name as an index, giving
            // "Type.field[2]" without a colon between; other messages are set off by one.
            throw Fault{at() + (msg.rfind('[', 0) == 0 ? "" : ": ") + msg};
        } catch (const std::exception& e) {
            throw Fault{at() + ": " + e.what()};
        }
    }

    Scene& scene_;
    std::string label_;
    std::map<std::string, SceneObject*> ids_;
    std::map<std::string, json> prefabs_;
    // One copy of each place named by the pending fields, at a fixed address.
    const std::string& keep(const std::string& where) {
        // Compares with the newest entry only, which is enough to share one string among the
        // fields of an object. A deque does not move its elements when it grows at the end, so the
        // pointers in the pending fields hold.
        if (wheres_.empty() || wheres_.back() != where) wheres_.push_back(where);
        return wheres_.back();
    }

    std::vector<PendingField> pending_;
    std::deque<std::string> wheres_;
    std::string scope_;
    std::vector<std::string> instancing_;
    int anonymous_ = 0;
};

}  // namespace

// `label` stands in for the file name in messages. The nesting limit is the same one that applies
// to scene files.
bool SceneLoader::loadString(const std::string& text, const std::string& label, Scene& into,
                             std::string& error) {
    json root;
    if (!parseJson(text, label, kSceneJson.maxDepth, root, error)) return false;
    return loadParsed(root, label, into, error);
}

bool SceneLoader::loadParsed(const nlohmann::json& root, const std::string& label, Scene& into,
                             std::string& error) {
    try {
        // The Loader lasts for this statement only, and `root` must stay unchanged until it ends.
        // `error` is written only on failure.
        Loader(into, label).load(root);
    } catch (const Fault& f) {
        error = f.message;
        return false;
    }
    return true;
}

// Reads and parses without touching a scene, so a caller can learn whether a file is readable
// before building anything. `out` keeps its old value on failure.
bool SceneLoader::parseFile(const std::string& path, nlohmann::json& out, std::string& error) {
    JsonFile file = readJsonFile(path, kSceneJson);
    if (file.status == JsonFile::Status::Missing) {
        error = path + ": cannot read the file: there is no such file";
        return false;
    }
    if (!file.good()) {
        error = file.error;
        return false;
    }
    out = std::move(file.value);
    return true;
}

bool SceneLoader::loadFile(const std::string& path, Scene& into, std::string& error) {
    json root;
    // The scene is touched only once the whole file has parsed; `root` lives here until the last
    // field is assigned.
    return parseFile(path, root, error) && loadParsed(root, path, into, error);
}

}  // namespace engine
