#pragma once

#include <cstdint>
#include <optional>

#include "engine/services/AdService.h"

namespace engine {

// How long the offline service takes, in real seconds: to start, and for each
// kind of advertisement to load after it is first asked for.
struct AdTimes {
    double startUp = 2.0;
    double interstitial = 3.0;
    double banner = 1.0;
    double mediumBanner = 1.5;
};

// What is on screen, for the front end to draw. The interstitial covers
// everything until the player dismisses it.
struct AdView {
    bool interstitial = false;
    std::optional<AdPosition> banner;
    std::optional<AdPosition> mediumBanner;
};

// The game's stand-in for an ad network, showing placeholders: one instance
// for the whole run, driven by update() with real time (a paused game does not
// hold up loading). Each kind loads once, starting at its first request, and
// then stays loaded. Time spent before the service is available does not count
// towards loading, as a network library loads nothing before it has started.
// A time beyond some thirty years means "never".
class OfflineAdService : public AdService {
  public:
    explicit OfflineAdService(AdTimes times = {});

    void update(double realSeconds);
    void tick(double realSeconds) override { update(realSeconds); }

    bool available() const override { return startUpLeftNs_ == 0; }
    void showInterstitial() override;
    void showBanner(AdPosition position) override;
    void showMediumBanner(AdPosition position) override;
    void hideMediumBanner() override;

    void dismissInterstitial() { view_.interstitial = false; }
    const AdView& view() const { return view_; }

  private:
    struct Kind {
        std::int64_t loadNs;
        bool requested = false;
        bool loaded = false;
    };
    // True when `kind` is ready; otherwise starts loading it.
    static bool ready(Kind& kind);
    static bool onScreen(AdPosition position);

    std::int64_t startUpLeftNs_;
    Kind interstitial_;
    Kind banner_;
    Kind mediumBanner_;
    AdView view_;
};

}  // namespace engine
