/*
 * Checks loaded scene objects by reading their fields back as JSON through the registry's class
 * info, and reports a bad value to fail with the object's path. One check compares whole numbers
 * with the JSON they were loaded from and walks down the children itself. The other looks for
 * infinite or NaN values in a single object, so its caller must visit each object. Components
 * without class info are passed over.
 */
#include "support/SceneChecks.h"

#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Registry.h"
#include "support/Scratch.h"

namespace fuzzing {

using json = nlohmann::json;

namespace {

// Only these types are compared exactly. A float may rightly round a whole number: 16777217 comes
// back as 16777216.
bool wholeNumberField(const engine::FieldInfo& f) {
    return f.typeName == "int" || f.typeName == "enumeration" || f.typeName == "ad position";
}

bool finite(const json& j) {
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (!j.is_structured()) return true;
    for (const json& part : j)
        if (!finite(part)) return false;
    return true;
}

}  // namespace

void checkWholeNumbers(const json& written, const engine::SceneObject& o) {
    if (!written.is_object() || written.contains("prefab")) return;  // instances come from prefab files
    if (written.contains("components")) {
        const json& components = written["components"];
        // Written and loaded components are paired by position, so with unequal counts the pairs
        // would be wrong. The return also skips this object's children.
        if (components.size() != o.components().size()) return;
        for (std::size_t i = 0; i < components.size(); ++i) {
            const engine::Component& c = *o.components()[i];
            const engine::ClassInfo* info = c.classInfo();
            if (!info) continue;
            for (auto it = components[i].begin(); it != components[i].end(); ++it) {
                const engine::FieldInfo* f = it->is_number_integer() ? info->field(it.key()) : nullptr;
                if (f && wholeNumberField(*f) && f->dump(c) != *it)
                    fail(o.path() + ": " + c.className() + "." + it.key() + " is written " + it->dump() +
                         " and loads as " + f->dump(c).dump());
            }
        }
    }
    if (!written.contains("children") || written["children"].size() != o.children().size()) return;
    for (std::size_t i = 0; i < o.children().size(); ++i)
        checkWholeNumbers(written["children"][i], *o.children()[i]);
}

void checkFinite(const engine::SceneObject& o) {
    for (const engine::Vec3& v : {o.localPosition(), o.localEulerAngles(), o.localScale()})
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            fail(o.path() + ": a transform loads as infinite");
    for (const auto& c : o.components())
        if (const engine::ClassInfo* info = c->classInfo())
            for (const engine::FieldInfo& f : info->fields)
                if (!finite(f.dump(*c)))
                    fail(o.path() + ": " + c->className() + "." + f.name + " loads as infinite");
}

}  // namespace fuzzing
