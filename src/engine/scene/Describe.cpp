/*
 * Turns the JSON of a binding into pointers that can be called, writes bindings back out, and
 * holds the throwing helpers the codec templates share. Loading finds the target object through
 * the context, then its component by class name, then the operation, and last coerces the argument
 * to the operation's type, so invoke() needs no lookup. Failures travel as LoadError, and the list
 * loaders put the element's index in front on the way out.
 */
#include "engine/scene/Describe.h"

#include "engine/core/World.h"

namespace engine {

void throwWrongType(const char* want, const json& got) {
    throw LoadError(std::string("expected ") + want + ", found " + got.dump());
}

void throwOutOfFloatRange(const json& got) {
    throw LoadError("number out of float range: " + got.dump());
}

void throwMissingComponent(const std::string& id, const std::type_info& type) {
    const ClassInfo* c = Registry::instance().find(std::type_index(type));
    throw LoadError("object '" + id + "' has no " + (c ? c->name : readableTypeName(type)));
}

// Prefixes pile up from the inside out: a failure at 2 inside element 1 reads "[1]: [2]: expected
// int, ...".
void rethrowAtIndex(std::size_t i, const LoadError& e) {
    throw LoadError("[" + std::to_string(i) + "]: " + e.what());
}

std::string FieldContext::describe(const SceneObject* o) {
    return o ? o->path() : std::string();
}

// Whole numbers are tested before numbers in general, since is_number() is true for both: 3
// becomes an int, 3.0 a float.
static Arg argFromJson(const json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) {
        int n = 0;
        if (!jsonToInt(j, n)) throw LoadError("a binding's argument is out of 32-bit range: " + j.dump());
        return n;
    }
    if (j.is_number()) {
        float f = 0.0f;
        if (!jsonToFloat(j, f)) throw LoadError("a binding's argument is out of float range: " + j.dump());
        return f;
    }
    if (j.is_string()) return j.get<std::string>();
    throw LoadError("a binding's argument must be a number, string or bool, found " + j.dump());
}

static json argToJson(const Arg& a) {
    switch (argTypeOf(a)) {
        case ArgType::None:
            return nullptr;
        case ArgType::Int:
            return std::get<int>(a);
        case ArgType::Float:
            return std::get<float>(a);
        case ArgType::String:
            return std::get<std::string>(a);
        case ArgType::Bool:
            return std::get<bool>(a);
    }
    return nullptr;
}

void FieldCodec<Binding>::load(Binding& v, const json& j, FieldContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("class") || !j.contains("op"))
        throw LoadError("a binding needs \"target\", \"class\" and \"op\", found " + j.dump());
    // Types are checked before get(), which would otherwise throw the JSON library's own
    // exception, while the list loader catches LoadError.
    if (!j["target"].is_string() || !j["class"].is_string() || !j["op"].is_string())
        throw LoadError("a binding's target, class and op are strings, found " + j.dump());
    const std::string id = j["target"].get<std::string>();
    const std::string cls = j["class"].get<std::string>();
    const std::string op = j["op"].get<std::string>();
    SceneObject& o = ctx.object(id);
    Component* target = nullptr;
    // With two components of one class on the object, the first in its order is taken.
    for (auto& c : o.components())
        if (c->className() == cls) {
            target = c.get();
            break;
        }
    if (!target) throw LoadError("object '" + id + "' has no " + cls);
    const OperationInfo* info = target->classInfo()->operation(op);
    if (!info) throw LoadError(cls + " has no operation " + op);
    // A missing "arg" reads as null and so as an empty argument.
    const Arg given = argFromJson(j.value("arg", json()));
    Arg a;
    if (!coerceArg(given, info->arg, a))
        throw LoadError(cls + "." + op + " takes " + std::string(argTypeName(info->arg)) +
                        ", the binding passes " + std::string(argTypeName(argTypeOf(given))));
    // Assigned last, so a failed load leaves v as it was. The operation is held by pointer and
    // must outlive the binding.
    v = Binding{target, info, std::move(a)};
}

json FieldCodec<Binding>::dump(const Binding& v) {
    json j{{"target", v.target ? v.target->object().path() : std::string()},
           {"class", v.target ? v.target->className() : std::string()},
           {"op", v.op ? v.op->name : std::string()}};
    if (argTypeOf(v.arg) != ArgType::None) j["arg"] = argToJson(v.arg);
    return j;
}

void FieldCodec<std::vector<Binding>, void>::load(std::vector<Binding>& v, const json& j, FieldContext& ctx) {
    if (!j.is_array()) throwWrongType(name, j);
    v.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        try {
            Binding b;
            FieldCodec<Binding>::load(b, j[i], ctx);
            // Pushed after a full load, so when an element fails v holds the ones before it.
            v.push_back(std::move(b));
        } catch (const LoadError& e) {
            rethrowAtIndex(i, e);
        }
    }
}

json FieldCodec<std::vector<Binding>, void>::dump(const std::vector<Binding>& v) {
    json out = json::array();
    for (const Binding& b : v) out.push_back(FieldCodec<Binding>::dump(b));
    return out;
}

void Binding::invoke() const {
    // An unset binding does nothing.
    if (!target || !op) return;
    target->world().guarded(*target, op->name, [&] { op->call(*target, arg); });
}

}  // namespace engine
