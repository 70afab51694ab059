#pragma once

namespace engine {

// Where a banner sits; the values are the ones stored in scene data.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// The advertising service: one instance for the whole run. Every request
// returns at once; what is not loaded yet shows nothing and starts loading.
class AdService {
  public:
    virtual ~AdService() = default;
    virtual bool available() const = 0;
    virtual void showInterstitial() = 0;
    virtual void showBanner(AdPosition position) = 0;
    virtual void showMediumBanner(AdPosition position) = 0;
    virtual void hideMediumBanner() = 0;
    // Called once a frame with the frame's real time.
    virtual void tick(double /*realSeconds*/) {}
};

}  // namespace engine
