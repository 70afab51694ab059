/*
 * Simulates an advertisement service with countdown timers in nanoseconds. update() first uses up
 * the start-up time and gives the rest of the step to the kinds already requested. The show calls
 * mark a kind as requested and put it in the view only if it has finished loading; a call made too
 * early is not remembered, so the caller has to ask again.
 */
#include "engine/services/OfflineAdService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {
// Times beyond this (some thirty years) mean "never".
constexpr double kLongestSeconds = 1e9;
// Doubles as a marker: spend() returns it unchanged, so such a timer does not run down.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

std::int64_t toNs(double seconds) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0.0)) return 0;
    // Checked before the conversion: 1e9 seconds is 1e18 nanoseconds, which still fits in 64 bits.
    if (seconds > kLongestSeconds) return kNever;
    return std::llround(seconds * 1e9);
}

std::string positioned(const char* what, AdPosition position) {
    // In the order of AdPosition. The index is not checked here, so callers go through onScreen()
    // first.
    static const char* const names[] = {"top",         "bottom",       "top left", "top right",
                                        "bottom left", "bottom right", "centre"};
    return std::string(what) + " at " + names[static_cast<int>(position)];
}

std::int64_t spend(std::int64_t left, std::int64_t ns) {
    return left == kNever ? kNever : std::max<std::int64_t>(0, left - ns);
}
}  // namespace

OfflineAdService::OfflineAdService(AdTimes times, DevLog* log)
    : log_(log),
      startUpLeftNs_(toNs(times.startUp)),
      interstitial_{toNs(times.interstitial)},
      banner_{toNs(times.banner)},
      mediumBanner_{toNs(times.mediumBanner)} {}

void OfflineAdService::update(double realSeconds) {
    // The cap keeps a huge step a real duration; without it toNs() could return the kNever marker.
    std::int64_t ns = std::min(toNs(realSeconds), toNs(kLongestSeconds));
    // With 0.5 s of start-up left, a step of 2 s leaves 1.5 s for loading.
    const std::int64_t startUp = std::min(ns, startUpLeftNs_);
    startUpLeftNs_ = spend(startUpLeftNs_, ns);
    ns -= startUp;
    if (!available() || !placeholders_) return;
    for (Kind* kind : {&interstitial_, &banner_, &mediumBanner_}) {
        if (!kind->requested || kind->loaded) continue;
        kind->loadNs = spend(kind->loadNs, ns);
        // The only place that sets `loaded`, so even a kind with no load time needs an update
        // after its first request.
        kind->loaded = kind->loadNs == 0;
    }
}

bool OfflineAdService::ready(Kind& kind, const char* what) {
    kind.requested = true;
    if (log_) {
        const char* outcome = kind.loaded     ? "placeholder shown"
                              : placeholders_ ? "loading a placeholder"
                                              : "no ad network, nothing shown";
        log_->write(std::string("ads: ") + what + " requested: " + outcome);
    }
    return kind.loaded;
}

bool OfflineAdService::onScreen(AdPosition position) {
    const int p = static_cast<int>(position);
    return p >= static_cast<int>(AdPosition::Top) && p <= static_cast<int>(AdPosition::Center);
}

void OfflineAdService::logNowhere(const char* what, AdPosition position) const {
    if (log_)
        log_->warning(std::string("ads: ") + what + " requested at position " +
                      std::to_string(static_cast<int>(position)) +
                      ", which is no place on screen: nothing shown");
}

void OfflineAdService::showInterstitial() {
    if (ready(interstitial_, "interstitial")) view_.interstitial = true;
}

void OfflineAdService::showBanner(AdPosition position) {
    if (!onScreen(position)) return logNowhere("small banner", position);
    if (ready(banner_, positioned("small banner", position).c_str())) view_.banner = position;
}

void OfflineAdService::showMediumBanner(AdPosition position) {
    if (!onScreen(position)) return logNowhere("medium banner", position);
    if (ready(mediumBanner_, positioned("medium banner", position).c_str())) view_.mediumBanner = position;
}

void OfflineAdService::hideMediumBanner() {
    if (log_) log_->write("ads: medium banner hidden");
    // The kind stays loaded, so the next request can show it at once.
    view_.mediumBanner.reset();
}

}  // namespace engine
