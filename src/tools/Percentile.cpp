/*
 * Picks a percentile by sorting its own copy of the samples, so the caller's order is kept.
 */
#include "tools/Percentile.h"

#include <algorithm>
#include <cmath>

namespace tools {

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto n = static_cast<double>(samples.size());
    // The rank counts from 1: five samples at 0.9 give ceil(4.5) = 5, the largest, and a fraction
    // of 0 is raised to rank 1.
    const auto rank = static_cast<std::size_t>(std::clamp(std::ceil(fraction * n), 1.0, n));
    return samples[rank - 1];
}

}  // namespace tools
