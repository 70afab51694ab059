#pragma once

#include <vector>

namespace frontend {

// The value below which `fraction` of the samples lie (nearest rank); 0 for none.
double percentile(std::vector<double> samples, double fraction);

}  // namespace frontend
