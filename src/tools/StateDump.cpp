/*
 * Turns a world's state into either a readable JSON tree or a single 64-bit number. dumpState
 * walks the scene from its roots through dumpObject and dumpComponent, adds the global settings,
 * materials and registered statics, and tidies the floats once at the end. stateHash makes its own
 * walk over the scene's flat object list and feeds raw bytes to a Digest, building JSON only for
 * registered fields and statics. Both find component fields through the class info, so a field
 * that is not registered appears in neither.
 */
#include "tools/StateDump.h"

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
    // The float 0.3 arrives as 0.30000001192092896, is printed as "0.3" and stored as the double
    // 0.3. A double that no float equals, such as a true 0.1, is left alone. Integers, strings and
    // booleans pass through unchanged.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d == 0.0) {
            j = 0.0;  // no -0 from the Euler angles of an unturned object
            return;
        }
        const float f = static_cast<float>(d);
        if (static_cast<double>(f) != d) return;
        char buf[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // float. It adds no terminating zero, so the text goes through a std::string before
        // strtod.
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        if (r.ec == std::errc()) j = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
        return;
    }
    if (j.is_structured())
        for (json& child : j) tidyFloats(child);
}

// A component without class info still gets a "fields" entry, an empty object, so readers need not
// test for the key.
json dumpComponent(const engine::Component& c) {
    json out{{"type", c.className()}, {"enabled", c.enabled()}};
    json fields = json::object();
    if (const engine::ClassInfo* info = c.classInfo())
        for (const engine::FieldInfo& f : info->fields) fields[f.name] = json(f.dump(c));
    out["fields"] = std::move(fields);
    return out;
}

}  // namespace

// Recurses through the children, so one call dumps the whole subtree. The floats are not tidied
// here: dumpState does that for its full tree, while a direct caller gets the widened values.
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
        // Without a scene both keys are still written, as null and an empty array, so the layout
        // stays the same.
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
    // Keys join class and field as "Class.field", which keeps fields of the same name in different
    // classes apart.
    json statics = json::object();
    for (const auto& c : engine::Registry::instance().classes())
        for (const engine::StaticInfo& st : c->statics) statics[c->name + "." + st.name] = json(st.get());
    out["statics"] = std::move(statics);
    // Runs last, because it has to reach the values from every section above.
    tidyFloats(out);
    return out;
}

namespace {

// FNV-1a over the bytes of the state, in scene order.
class Digest {
  public:
    // Each byte is xored in before the multiplication, so the result depends on the order of the
    // bytes as well as on their values.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        // Hashes the object's memory as it lies, so T must be trivially copyable and free of
        // padding. Byte order and type sizes enter the result, and 0.0 and -0.0 hash differently.
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        value(s.size());
        bytes(s.data(), s.size());
    }
    std::uint64_t result() const { return h_; }

  private:
    std::uint64_t h_ = 14695981039346656037ull;
};

}  // namespace

// The order of the calls is part of the digest: moving, adding or removing one changes every
// result, so digests compare only between builds that share this sequence.
std::uint64_t stateHash(engine::World& world) {
    Digest d;
    d.value(world.timeNs());
    d.value(world.frameCount());
    d.value(world.timeScale());
    d.value(world.listenerVolume());
    d.value(world.listenerPaused());
    if (world.hasScene()) {
        d.text(world.scene().name());
        for (const auto& o : world.scene().objects()) {
            d.value(o->activeSelf());
            const engine::Vec3 p = o->localPosition(), s = o->localScale();
            const engine::Quat q = o->localRotation();
            // Copying the ten floats into one array gives a block without padding and fixes their
            // order, whatever the layout of the vector and quaternion types.
            const float pose[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
            d.bytes(pose, sizeof pose);
            for (const auto& c : o->components()) {
                d.value(c->enabled());
                if (const engine::ClassInfo* info = c->classInfo())
                    for (const engine::FieldInfo& f : info->fields) d.text(f.dump(*c).dump());
            }
        }
    }
    for (const auto& [name, m] : world.assets().materials()) {
        d.text(name);
        d.value(m->color);
    }
    // Only the values are hashed, not the names, so the registry has to list classes and statics
    // in the same order in both runs.
    for (const auto& c : engine::Registry::instance().classes())
        for (const engine::StaticInfo& st : c->statics) d.text(st.get().dump());
    return d.result();
}

}  // namespace tools
