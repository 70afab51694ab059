/*
 * Builds a JSON snapshot of a world by walking the scene tree from its roots down, asking each
 * component's class description for its fields, then adding the global settings, material colours
 * and static fields. The ordered JSON type keeps keys in the order they are written here. Floats
 * are tidied once, over the finished document in dumpState; dumpObject called on its own returns
 * them untidied.
 */
#include "engine/tools/StateDump.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace tools {
namespace {

using json = nlohmann::ordered_json;

json vec(const engine::Vec3& v) {
    return json::array({v.x, v.y, v.z});
}

// Engine values are floats; printed as doubles they read 0.30000001192092896.
// A value a float holds exactly is printed as the shortest text that float reads back from.
void tidyFloats(json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d == 0.0) {
            j = 0.0;  // no -0 from the Euler angles of an unturned object
            return;
        }
        const float f = static_cast<float>(d);
        // A double that no float holds exactly is left alone: 0.1 becomes 0.10000000149 as a
        // float, fails this comparison and keeps its value.
        if (static_cast<double>(f) != d) return;
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        // The float nearest 0.3 arrives as 0.30000001192092896, is written as "0.3" and read back
        // as the double 0.3. The copy into a string supplies the terminating zero that strtod
        // needs and to_chars does not write.
        if (r.ec == std::errc()) j = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
        return;
    }
    if (j.is_structured())
        for (json& child : j) tidyFloats(child);
}

// Only registered fields appear, under their registered names. A component without class info
// still gets an empty "fields" object.
json dumpComponent(const engine::Component& c) {
    json out{{"type", c.className()}, {"enabled", c.enabled()}};
    json fields = json::object();
    if (const engine::ClassInfo* info = c.classInfo())
        for (const engine::FieldInfo& f : info->fields) fields[f.name] = json(f.dump(c));
    out["fields"] = std::move(fields);
    return out;
}

}  // namespace

// Calls itself for the children, so one call yields the whole subtree. Inactive objects are not
// filtered out; the two activity flags tell them apart.
json dumpObject(const engine::SceneObject& o) {
    json out{{"name", o.name()},
             {"tag", o.tag()},
             {"activeSelf", o.activeSelf()},
             {"activeInHierarchy", o.activeInHierarchy()},
             {"position", vec(o.localPosition())},
             {"rotation", vec(o.localEulerAngles())},
             {"scale", vec(o.localScale())},
             {"worldPosition", vec(o.position())},
             {"worldRotation", vec(o.eulerAngles())}};
    json components = json::array();
    for (const auto& c : o.components()) components.push_back(dumpComponent(*c));
    out["components"] = std::move(components);
    json children = json::array();
    for (const engine::SceneObject* child : o.children()) children.push_back(dumpObject(*child));
    out["children"] = std::move(children);
    return out;
}

json dumpState(engine::World& world) {
    json out;
    if (world.hasScene()) {
        const engine::Scene& s = world.scene();
        out["scene"] = {{"name", s.name()},
                        {"buildIndex", s.buildIndex()},
                        {"skybox", s.skybox ? json(s.skybox->name) : json()}};
        json roots = json::array();
        for (const engine::SceneObject* r : s.roots()) roots.push_back(dumpObject(*r));
        out["objects"] = std::move(roots);
    } else {
        // Both keys are written without a scene too, so a reader can rely on finding them.
        out["scene"] = nullptr;
        out["objects"] = json::array();
    }
    out["frame"] = world.frameCount();
    out["time"] = world.time();
    out["timeScale"] = world.timeScale();
    out["listenerVolume"] = world.listenerVolume();
    out["listenerPaused"] = world.listenerPaused();
    json materials = json::object();
    for (const auto& [name, m] : world.assets().materials())
        materials[name] = json::array({m->color.r, m->color.g, m->color.b, m->color.a});
    out["materials"] = std::move(materials);
    json statics = json::object();
    for (const auto& c : engine::Registry::instance().classes())
        for (const engine::StaticInfo& st : c->statics) statics[c->name + "." + st.name] = json(st.get());
    out["statics"] = std::move(statics);
    // Must stay the last step, since it changes only what is already in the document.
    tidyFloats(out);
    return out;
}

}  // namespace tools
