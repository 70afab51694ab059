#pragma once

#include <vector>

namespace tools {

// The sample below which `fraction` of the samples lie (nearest rank); 0 for none.
double percentile(std::vector<double> samples, double fraction);

}  // namespace tools
