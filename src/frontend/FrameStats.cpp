/*
 * Finds a nearest-rank percentile in a sorted copy of the samples: 0.5 of four values gives rank
 * 2, the second smallest.
 */
#include "frontend/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace frontend {

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(samples.size()));
    // Fraction 0 gives rank 0, raised to 1 before the subtraction.
    const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    return samples[std::min(index, samples.size() - 1)];
}

}  // namespace frontend
