#pragma once

// The registry of classes that scenes, buttons, delayed calls, the scenario
// runner and the state dump refer to by name, letter for letter: behaviours
// and engine components, their editor fields, operations, sequences and
// static fields. Classes describe themselves (see Describe.h).
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Sequence.h"

namespace engine {

class Component;
class FieldContext;

enum class ArgType { None, Int, Float, String, Bool };
using Arg = std::variant<std::monostate, int, float, std::string, bool>;
std::string_view argTypeName(ArgType t);
ArgType argTypeOf(const Arg& a);
std::string argToString(const Arg& a);
// Converts a value to the type an operation takes (an int where a float is
// wanted, for instance); false when it cannot.
bool coerceArg(const Arg& in, ArgType want, Arg& out);

struct OperationInfo {
    std::string name;
    ArgType arg = ArgType::None;
    std::function<void(Component&, const Arg&)> call;
};

struct SequenceInfo {
    std::string name;
    ArgType arg = ArgType::None;
    std::function<Sequence(Component&, const Arg&)> make;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> load;
    std::function<nlohmann::json(const Component&)> dump;
};

struct StaticInfo {
    std::string name;
    std::function<void()> reset;  // back to the value at launch
    std::function<nlohmann::json()> get;
    std::function<void(const nlohmann::json&)> set;  // throws on a wrong type
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<SequenceInfo> sequences;
    std::vector<StaticInfo> statics;
    // False when the class keeps the empty per-frame or after-frame call it
    // inherits: the frame loop then never visits it for that call.
    bool updates = true;
    bool lateUpdates = true;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    const SequenceInfo* sequence(std::string_view n) const;
    const StaticInfo* staticField(std::string_view n) const;
};

class Registry {
  public:
    static Registry& instance();

    ClassInfo& add(ClassInfo info);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

    // Every static field back to its launch value: what a new launch sees.
    void resetStatics() const;
    // "Class.field" lookups for the scenario runner and the dump.
    const StaticInfo* findStatic(std::string_view qualified) const;

  private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

// Calls an operation on a component by name; false (logged by the caller) when
// the class has no such operation or the argument does not fit.
bool callOperation(Component& target, std::string_view op, const Arg& arg, std::string* why = nullptr);

}  // namespace engine
