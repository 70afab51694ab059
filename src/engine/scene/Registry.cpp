/*
 * Keeps class descriptions and finds them, and their members, by exact name or by type. Operation
 * calls by name go through here too: the operation is looked up, its argument converted, and the
 * call run through the target's world. Lookups are linear scans that return the first match, or
 * null when there is none.
 */
#include "engine/scene/Registry.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

std::string_view argTypeName(ArgType t) {
    switch (t) {
        case ArgType::None:
            return "nothing";
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::String:
            return "string";
        case ArgType::Bool:
            return "bool";
    }
    return "?";
}

// The cast works only while ArgType lists its values in the same order as the alternatives of Arg;
// a change to one needs the same change to the other.
ArgType argTypeOf(const Arg& a) {
    return static_cast<ArgType>(a.index());
}

std::string argToString(const Arg& a) {
    switch (argTypeOf(a)) {
        case ArgType::None:
            return "";
        case ArgType::Int:
            return std::to_string(std::get<int>(a));
        case ArgType::Float:
            // The JSON writer keeps a whole float recognisable and short: 2 becomes 2.0, not the
            // 2.000000 of std::to_string.
            return nlohmann::json(std::get<float>(a)).dump();
        case ArgType::String:
            return std::get<std::string>(a);
        case ArgType::Bool:
            return std::get<bool>(a) ? "true" : "false";
    }
    return "";
}

bool coerceArg(const Arg& in, ArgType want, Arg& out) {
    const ArgType have = argTypeOf(in);
    if (have == want) {
        out = in;
        return true;
    }
    // The one conversion there is: int 3 becomes float 3. A float is refused where an int is
    // wanted, and `out` is then left as it was.
    if (want == ArgType::Float && have == ArgType::Int) {
        out = static_cast<float>(std::get<int>(in));
        return true;
    }
    return false;
}

// The result points into the list, so it holds only until that list is changed.
template <class V>
static const V* byName(const std::vector<V>& list, std::string_view n) {
    for (const V& v : list)
        if (v.name == n) return &v;
    return nullptr;
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    return byName(fields, n);
}
const OperationInfo* ClassInfo::operation(std::string_view n) const {
    return byName(operations, n);
}
const SequenceInfo* ClassInfo::sequence(std::string_view n) const {
    return byName(sequences, n);
}
const StaticInfo* ClassInfo::staticField(std::string_view n) const {
    return byName(statics, n);
}

Registry& Registry::instance() {
    // Built on the first call, so it can be used during the start-up of other static objects,
    // whatever their order.
    static Registry r;
    return r;
}

ClassInfo& Registry::add(ClassInfo info) {
    // Each description is allocated on its own, so references handed out earlier stay valid when
    // the list grows. A second class of the same name is stored too, but lookup by name keeps
    // finding the first.
    classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
    return *classes_.back();
}

const ClassInfo* Registry::find(std::string_view name) const {
    for (auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

const ClassInfo* Registry::find(std::type_index type) const {
    for (auto& c : classes_)
        if (c->type == type) return c.get();
    return nullptr;
}

void Registry::resetStatics() const {
    for (auto& c : classes_)
        for (auto& s : c->statics) s.reset();
}

const StaticInfo* Registry::findStatic(std::string_view qualified) const {
    // Splits at the first dot: "A.b.c" asks class A for the static field "b.c".
    const auto dot = qualified.find('.');
    if (dot == std::string_view::npos) return nullptr;
    const ClassInfo* c = find(qualified.substr(0, dot));
    return c ? c->staticField(qualified.substr(dot + 1)) : nullptr;
}

bool callOperation(Component& target, std::string_view op, const Arg& arg, std::string* why) {
    const ClassInfo* c = target.classInfo();
    const OperationInfo* info = c ? c->operation(op) : nullptr;
    if (!info) {
        if (why) *why = target.className() + " has no operation " + std::string(op);
        return false;
    }
    Arg a;
    if (!coerceArg(arg, info->arg, a)) {
        if (why)
            *why = target.className() + "." + std::string(op) + " takes " +
                   std::string(argTypeName(info->arg)) + ", not " + std::string(argTypeName(argTypeOf(arg)));
        return false;
    }
    // The world wraps the call. True means that the operation was found and the argument fitted;
    // it says nothing of how the operation itself went.
    target.world().guarded(target, info->name, [&] { info->call(target, a); });
    return true;
}

}  // namespace engine
