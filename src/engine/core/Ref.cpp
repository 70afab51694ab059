/*
 * Words and throws the GameErrors behind the checked references and arrays.
 */
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {
std::string readableTypeName(const std::type_info& t) {
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                             std::free);
    std::string n = status == 0 && s ? s.get() : t.name();
    // Cuts only a leading prefix; template arguments inside the name keep theirs.
    if (n.rfind("engine::", 0) == 0) n = n.substr(8);
    return n;
}

void throwMissingReference(const std::type_info& type) {
    throw GameError("missing reference to a " + readableTypeName(type));
}

void throwIndexOutOfRange(long long index, std::size_t size) {
    throw GameError("index " + std::to_string(index) + " outside an array of " + std::to_string(size));
}

}  // namespace engine
