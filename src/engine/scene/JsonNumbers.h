#pragma once

// Numbers from data files as the engine's types. A cast alone would wrap a
// whole number into another or turn a float infinite; these refuse instead.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

// False unless `j` is a whole number that fits an int.
inline bool jsonToInt(const nlohmann::json& j, int& out) {
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<int>::max()}) return false;
    } else if (j.is_number_integer()) {
        const auto n = j.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    } else {
        return false;
    }
    out = j.get<int>();
    return true;
}

// False unless `j` is a number a float holds without becoming infinite.
inline bool jsonToFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const float f = j.get<float>();
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

}  // namespace engine
