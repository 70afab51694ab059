/*
 * Shows the ads its fields select whenever the component is enabled and hides the medium banner on
 * disable; `forMenu` is shared by all instances, so one menu's enable affects the next.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/services/AdService.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class AdsCalling : public engine::Behaviour {
  public:
    bool showMBanner = false;
    bool showInterstitial = false;
    bool menuAd = false;
    engine::AdPosition mBannerPosition = engine::AdPosition::Top;
    engine::AdPosition bannerPosition = engine::AdPosition::Top;
    static inline bool forMenu = false;

    void onEnable() override;
    void onDisable() override;

    static void describe(engine::ClassBuilder<AdsCalling>& c);
};

}  // namespace game
