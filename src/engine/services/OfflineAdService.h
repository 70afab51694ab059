#pragma once

#include <cstdint>
#include <optional>

#include "engine/services/AdService.h"
#include "engine/services/DevLog.h"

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

// The game's stand-in for an ad network: one instance for the whole run,
// driven by update() with real time (a paused game does not hold up loading).
// There is no network behind it, so by default nothing ever loads and nothing
// shows, as with a real network that has no ad to fill a request; every
// request still goes to the log. With placeholders on, each kind loads once,
// starting at its first request, and then stays loaded, so layouts can be
// checked with something where the ads would be. Time spent before the service
// is available does not count towards loading, as a network library loads
// nothing before it has started. A time beyond some thirty years means "never".
class OfflineAdService : public AdService {
  public:
    explicit OfflineAdService(AdTimes times = {}, DevLog* log = nullptr);

    void setPlaceholders(bool on) { placeholders_ = on; }
    bool placeholders() const { return placeholders_; }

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
    // True when `kind` is ready; otherwise starts loading it. Logs the request.
    bool ready(Kind& kind, const char* what);
    static bool onScreen(AdPosition position);
    void logNowhere(const char* what, AdPosition position) const;

    DevLog* log_;
    bool placeholders_ = false;
    std::int64_t startUpLeftNs_;
    Kind interstitial_;
    Kind banner_;
    Kind mediumBanner_;
    AdView view_;
};

}  // namespace engine
