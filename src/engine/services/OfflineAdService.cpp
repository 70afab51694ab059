#include "engine/services/OfflineAdService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {
// Times beyond this (some thirty years) mean "never".
constexpr double kLongestSeconds = 1e9;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

std::int64_t toNs(double seconds) {
    if (!(seconds > 0.0)) return 0;
    if (seconds > kLongestSeconds) return kNever;
    return std::llround(seconds * 1e9);
}

std::int64_t spend(std::int64_t left, std::int64_t ns) {
    return left == kNever ? kNever : std::max<std::int64_t>(0, left - ns);
}
}  // namespace

OfflineAdService::OfflineAdService(AdTimes times)
    : startUpLeftNs_(toNs(times.startUp)),
      interstitial_{toNs(times.interstitial)},
      banner_{toNs(times.banner)},
      mediumBanner_{toNs(times.mediumBanner)} {}

void OfflineAdService::update(double realSeconds) {
    std::int64_t ns = std::min(toNs(realSeconds), toNs(kLongestSeconds));
    const std::int64_t startUp = std::min(ns, startUpLeftNs_);
    startUpLeftNs_ = spend(startUpLeftNs_, ns);
    ns -= startUp;
    if (!available()) return;
    for (Kind* kind : {&interstitial_, &banner_, &mediumBanner_}) {
        if (!kind->requested || kind->loaded) continue;
        kind->loadNs = spend(kind->loadNs, ns);
        kind->loaded = kind->loadNs == 0;
    }
}

bool OfflineAdService::ready(Kind& kind) {
    kind.requested = true;
    return kind.loaded;
}

bool OfflineAdService::onScreen(AdPosition position) {
    const int p = static_cast<int>(position);
    return p >= static_cast<int>(AdPosition::Top) && p <= static_cast<int>(AdPosition::Center);
}

void OfflineAdService::showInterstitial() {
    if (ready(interstitial_)) view_.interstitial = true;
}

void OfflineAdService::showBanner(AdPosition position) {
    if (!onScreen(position)) return;
    if (ready(banner_)) view_.banner = position;
}

void OfflineAdService::showMediumBanner(AdPosition position) {
    if (!onScreen(position)) return;
    if (ready(mediumBanner_)) view_.mediumBanner = position;
}

void OfflineAdService::hideMediumBanner() {
    view_.mediumBanner.reset();
}

}  // namespace engine
