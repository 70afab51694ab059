/*
 * Lets component classes be filled from scene JSON, dumped back to it and called by name.
 * registerClass() stores a ClassInfo in the registry and hands a ClassBuilder to the class's
 * describe(), which adds fields, operations, sequences and statics as closures that take a plain
 * Component. A field's closures use the FieldCodec picked at compile time from the member's type;
 * list codecs call the codec of their element, and reference codecs ask the FieldContext for the
 * object or asset. A value that does not fit is reported by throwing LoadError.
 */
#pragma once

// How a class tells the registry about itself:
//
//   void Door::describe(ClassBuilder<Door>& c) {
//       c.field("panel", &Door::panel);
//       c.op("Open", &Door::Open);
//       c.sequence("CloseLater", &Door::CloseLater);
//       c.staticField("openCount", &Door::openCount, 0);
//   }
//   REGISTER_CLASS(Door)
//
// Field types are read from the member pointers; each has a FieldCodec that
// reads it from scene JSON (checking the type) and writes it to the dump.
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Binding.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/JsonNumbers.h"
#include "engine/scene/Registry.h"
#include "engine/services/AdService.h"

namespace engine {

using json = nlohmann::json;

// Declared but not defined, so describing a field whose type has no codec fails to compile. Enable
// is the slot where the partial specialisations below put their enable_if conditions.
template <class V, class Enable = void>
struct FieldCodec;

// The codecs go straight on after a failed check, with no else branch, so these must not return.
[[noreturn]] void throwWrongType(const char* want, const json& got);
[[noreturn]] void throwOutOfFloatRange(const json& got);

template <>
struct FieldCodec<int> {
    static constexpr const char* name = "int";
    static void load(int& v, const json& j, FieldContext&) {
        // 3.0 is refused as well, because the JSON library keeps a number written with a decimal
        // point as a float.
        if (!j.is_number_integer()) throwWrongType(name, j);
        const auto x = j.get<long long>();
        // Compared in 64 bits before the cast: 2147483648 is one past INT32_MAX and throws instead
        // of turning negative.
        if (x < INT32_MIN || x > INT32_MAX) throw LoadError("integer out of 32-bit range: " + j.dump());
        v = static_cast<int>(x);
    }
    static json dump(const int& v) { return v; }
};
template <>
struct FieldCodec<float> {
    static constexpr const char* name = "float";
    static void load(float& v, const json& j, FieldContext&) {
        // Whole numbers pass too, so 3 loads as 3.0f. jsonToFloat() also returns false for a
        // non-number, so testing the type first keeps the two error messages apart.
        if (!j.is_number()) throwWrongType(name, j);
        if (!jsonToFloat(j, v)) throwOutOfFloatRange(j);
    }
    static json dump(const float& v) { return v; }
};
template <>
struct FieldCodec<bool> {
    static constexpr const char* name = "bool";
    static void load(bool& v, const json& j, FieldContext&) {
        // 0 and 1 are numbers in JSON and are refused here.
        if (!j.is_boolean()) throwWrongType(name, j);
        v = j.get<bool>();
    }
    static json dump(const bool& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static constexpr const char* name = "string";
    static void load(std::string& v, const json& j, FieldContext&) {
        if (!j.is_string()) throwWrongType(name, j);
        v = j.get<std::string>();
    }
    static json dump(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec3> {
    static constexpr const char* name = "vector3";
    static void load(Vec3& v, const json& j, FieldContext&) {
        // Exactly three elements: a shorter array is an error and is not padded with zeros.
        if (!j.is_array() || j.size() != 3) throwWrongType(name, j);
        for (int i = 0; i < 3; ++i) {
            if (!j[i].is_number()) throwWrongType(name, j);
            // Components are written as they are read, so when a later one fails the earlier ones
            // have already changed v. The message shows the whole array.
            if (!jsonToFloat(j[i], v[i])) throwOutOfFloatRange(j);
        }
    }
    static json dump(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Color> {
    static constexpr const char* name = "colour";
    static void load(Color& v, const json& j, FieldContext&) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throwWrongType(name, j);
        // Starts at one so that a colour of three numbers is opaque: [0.5, 0, 0] gives (0.5, 0, 0,
        // 1). v is written after the loop, so a bad element leaves it unchanged.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) throwWrongType(name, j);
            if (!jsonToFloat(j[i], c[i])) throwOutOfFloatRange(j);
        }
        v = {c[0], c[1], c[2], c[3]};
    }
    static json dump(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<AdPosition, void> {
    static constexpr const char* name = "ad position";
    static void load(AdPosition& v, const json& j, FieldContext&) {
        int n = -1;
        // jsonToInt() runs first because n has a value from the file only when it succeeds. "3",
        // 2.5 and 7 all end in the same message.
        if (!jsonToInt(j, n) || n < 0 || n > 6) throwWrongType("ad position 0 to 6", j);
        v = static_cast<AdPosition>(n);
    }
    static json dump(const AdPosition& v) { return static_cast<int>(v); }
};

// Object references: the id of an object in the scene (null for none).
template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr const char* name = "object reference";
    static void load(Ref<SceneObject>& v, const json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throwWrongType(name, j);
        // The id is resolved during the load, so the object must already be known to the context.
        // An unknown id throws there and v keeps its old value.
        v = &ctx.object(j.get<std::string>());
    }
    static json dump(const Ref<SceneObject>& v) { return v ? json(FieldContext::describe(v.get())) : json(); }
};

// Takes a type_info so that the message can be built outside the template.
[[noreturn]] void throwMissingComponent(const std::string& id, const std::type_info& type);

// Component references: the id of the object carrying the component of the field's type.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* name = "component reference";
    static void load(Ref<C>& v, const json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throwWrongType(name, j);
        const std::string id = j.get<std::string>();
        SceneObject& o = ctx.object(id);
        // The lookup goes by the field's C++ type, as the JSON holds just the object's id. A
        // binding, in contrast, names its class in text.
        C* c = o.getComponent<C>();
        if (!c) throwMissingComponent(id, typeid(C));
        v = c;
    }
    // Writes the path of the owning object, so the dump does not tell apart two components of one
    // type on the same object.
    static json dump(const Ref<C>& v) { return v ? json(FieldContext::describe(&v->object())) : json(); }
};

template <>
struct FieldCodec<Ref<Material>> {
    static constexpr const char* name = "material";
    static void load(Ref<Material>& v, const json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throwWrongType(name, j);
        v = &ctx.material(j.get<std::string>());
    }
    static json dump(const Ref<Material>& v) { return v ? json(v->name) : json(); }
};
template <>
struct FieldCodec<Ref<AudioClip>> {
    static constexpr const char* name = "audio clip";
    static void load(Ref<AudioClip>& v, const json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throwWrongType(name, j);
        v = &ctx.clip(j.get<std::string>());
    }
    static json dump(const Ref<AudioClip>& v) { return v ? json(v->name) : json(); }
};

[[noreturn]] void rethrowAtIndex(std::size_t i, const LoadError& e);

template <class V>
struct FieldCodec<Array<V>> {
    static constexpr const char* name = "array";
    static void load(Array<V>& v, const json& j, FieldContext& ctx) {
        if (!j.is_array()) throwWrongType(name, j);
        // Cleared before resizing so that no element keeps a value from an earlier load.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                // Goes through the element's own codec, so arrays of references or of further
                // arrays work. The elements before a failing one stay loaded.
                FieldCodec<V>::load(v.items()[i], j[i], ctx);
            } catch (const LoadError& e) {
                rethrowAtIndex(i, e);
            }
        }
    }
    static json dump(const Array<V>& v) {
        json out = json::array();
        for (const V& x : v) out.push_back(FieldCodec<V>::dump(x));
        return out;
    }
};

// Lists of bindings are left to their own codec, declared further down and defined in
// Describe.cpp.
template <class V>
struct FieldCodec<std::vector<V>, std::enable_if_t<!std::is_same_v<V, Binding>>> {
    static constexpr const char* name = "list";
    static void load(std::vector<V>& v, const json& j, FieldContext& ctx) {
        if (!j.is_array()) throwWrongType(name, j);
        v.assign(j.size(), V{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                // The element codec takes its value by reference, so V must be a type whose vector
                // hands out real references; bool is not.
                FieldCodec<V>::load(v[i], j[i], ctx);
            } catch (const LoadError& e) {
                rethrowAtIndex(i, e);
            }
        }
    }
    static json dump(const std::vector<V>& v) {
        json out = json::array();
        for (const V& x : v) out.push_back(FieldCodec<V>::dump(x));
        return out;
    }
};

// Other enumerations are stored as their integer values.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && !std::is_same_v<E, AdPosition>>> {
    static constexpr const char* name = "enumeration";
    static void load(E& v, const json& j, FieldContext&) {
        // Tested apart from the range so that 2.5 and 3000000000 get different messages.
        if (!j.is_number_integer()) throwWrongType("an integer", j);
        int n = 0;
        if (!jsonToInt(j, n)) throw LoadError("integer out of 32-bit range: " + j.dump());
        v = static_cast<E>(n);
    }
    static json dump(const E& v) { return static_cast<int>(v); }
};

// A button's click: {"target": id, "class": "Door", "op": "Open", "arg": 3}.
template <>
struct FieldCodec<Binding> {
    static constexpr const char* name = "binding";
    static void load(Binding& v, const json& j, FieldContext& ctx);
    static json dump(const Binding& v);
};
template <>
struct FieldCodec<std::vector<Binding>, void> {
    static constexpr const char* name = "bindings";
    static void load(std::vector<Binding>& v, const json& j, FieldContext& ctx);
    static json dump(const std::vector<Binding>& v);
};

// Fills one ClassInfo, which it holds by reference and which must outlive it. The public methods
// return the builder so that calls can be chained, and entries keep the order of the calls.
template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class V, class Owner>
    ClassBuilder& field(std::string name, V Owner::*member) {
        // Owner is the class that declares the member. It may be a base of T, so inherited fields
        // can be described too.
        static_assert(std::is_base_of_v<Owner, T>, "a field of another class");
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::name;
        // The closure keeps the member pointer, not an object, so one entry serves all instances.
        // The static_cast is unchecked: the caller must pass a component that really is a T.
        f.load = [member](Component& c, const json& j, FieldContext& ctx) {
            FieldCodec<V>::load(static_cast<T&>(c).*member, j, ctx);
        };
        f.dump = [member](const Component& c) {
            return FieldCodec<V>::dump(static_cast<const T&>(c).*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The method's parameter selects the overload, and that fixes the ArgType stored beside the
    // closure. std::get throws when the argument holds another type, so callers coerce it to that
    // ArgType first, as the binding codec does. A method that is itself overloaded needs a cast to
    // say which one is meant.
    ClassBuilder& op(std::string name, void (T::*fn)()) {
        return addOp(std::move(name), ArgType::None,
                     [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); });
    }
    ClassBuilder& op(std::string name, void (T::*fn)(int)) {
        return addOp(std::move(name), ArgType::Int,
                     [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
    }
    ClassBuilder& op(std::string name, void (T::*fn)(float)) {
        return addOp(std::move(name), ArgType::Float,
                     [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
    }
    ClassBuilder& op(std::string name, void (T::*fn)(bool)) {
        return addOp(std::move(name), ArgType::Bool,
                     [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
    }
    ClassBuilder& op(std::string name, void (T::*fn)(std::string)) {
        // The string is copied out of the argument on each call, so a binding can be invoked again
        // with the same text.
        return addOp(std::move(name), ArgType::String, [fn](Component& c, const Arg& a) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(a));
        });
    }

    // The closure hands the Sequence back to its caller. Sequences go in a list of their own,
    // apart from the operations.
    ClassBuilder& sequence(std::string name, Sequence (T::*fn)()) {
        return addSeq(std::move(name), ArgType::None,
                      [fn](Component& c, const Arg&) { return (static_cast<T&>(c).*fn)(); });
    }
    ClassBuilder& sequence(std::string name, Sequence (T::*fn)(int)) {
        return addSeq(std::move(name), ArgType::Int, [fn](Component& c, const Arg& a) {
            return (static_cast<T&>(c).*fn)(std::get<int>(a));
        });
    }

    // V is deduced from both the pointer and the value, so their types must match exactly: a float
    // static needs 0.0f, as 0 does not compile.
    template <class V>
    ClassBuilder& staticField(std::string name, V* ptr, V launchValue) {
        StaticInfo s;
        s.name = std::move(name);
        // The launch value is captured by copy, so reset() can restore it any number of times.
        // Registering does not write the static.
        s.reset = [ptr, launchValue] { *ptr = launchValue; };
        s.get = [ptr] { return json(*ptr); };
        s.set = [ptr](const json& j) {
            // bool comes first because std::is_integral_v<bool> is true, and the next branch would
            // then demand a number for it.
            if constexpr (std::is_same_v<V, bool>) {
                if (!j.is_boolean()) throwWrongType("bool", j);
            } else if constexpr (std::is_integral_v<V>) {
                if (!j.is_number_integer()) throwWrongType("int", j);
            } else if constexpr (std::is_floating_point_v<V>) {
                if (!j.is_number()) throwWrongType("float", j);
            }
            *ptr = j.get<V>();
        };
        info_.statics.push_back(std::move(s));
        return *this;
    }

  private:
    ClassBuilder& addOp(std::string name, ArgType arg, std::function<void(Component&, const Arg&)> f) {
        info_.operations.push_back({std::move(name), arg, std::move(f)});
        return *this;
    }
    ClassBuilder& addSeq(std::string name, ArgType arg, std::function<Sequence(Component&, const Arg&)> f) {
        info_.sequences.push_back({std::move(name), arg, std::move(f)});
        return *this;
    }
    ClassInfo& info_;
};

template <class T>
bool registerClass(const char* name) {
    ClassInfo info;
    info.name = name;
    info.type = typeid(T);
    // An inherited method keeps the type of the class that declares it, so &T::update is a
    // Component member pointer unless T or a class in between overrides it. Naming the method here
    // also means that an override must be accessible and not overloaded.
    info.updates = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info.lateUpdates = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    // A class without a default constructor is still registered, but its make stays empty.
    if constexpr (std::is_default_constructible_v<T>) info.make = [] { return std::make_unique<T>(); };
    // Added before describe() runs, so the builder writes into the registry's own entry and not
    // into the local that was moved from.
    ClassInfo& added = Registry::instance().add(std::move(info));
    ClassBuilder<T> builder(added);
    T::describe(builder);
    // The value carries no result; it lets REGISTER_CLASS run the call as the initialiser of a
    // static.
    return true;
}

}  // namespace engine

// Registration happens during static initialisation, so the object file that holds this line must
// be linked in. T is pasted into a variable name and turned into the class name, so it must be a
// plain identifier without "::".
#define REGISTER_CLASS(T) [[maybe_unused]] static const bool registered_##T = ::engine::registerClass<T>(#T);
