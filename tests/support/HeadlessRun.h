#pragma once

// Runs the headless tool in-process and keeps what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "tools/Headless.h"

namespace testing_support {

struct HeadlessOutcome {
    int status;
    std::string out;
    std::string err;
};

// Whether what a run printed holds `needle`.
inline bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

inline HeadlessOutcome headless(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = tools::runHeadless(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace testing_support
