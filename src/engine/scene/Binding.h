#pragma once

#include "engine/scene/Registry.h"

namespace engine {

// A UI click bound in scene data: an operation of a component, with its argument.
struct Binding {
    Component* target = nullptr;
    const OperationInfo* op = nullptr;
    Arg arg;

    void invoke() const;
};

}  // namespace engine
