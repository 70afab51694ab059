#include "ads/AdsCalling.h"

#include "engine/scene/Describe.h"

namespace game {

// The service can appear or go away between requests, so it is asked for
// before each one rather than once per activation.
void AdsCalling::onEnable() {
    if (showMBanner)
        if (engine::AdService* service = ads()) service->showMediumBanner(mBannerPosition);
    if (showInterstitial)
        if (engine::AdService* service = ads()) service->showInterstitial();
    if (menuAd) {
        // The first menu screen of a run is spared the interstitial.
        if (forMenu)
            if (engine::AdService* service = ads()) service->showInterstitial();
        forMenu = true;
        if (engine::AdService* service = ads()) service->showBanner(bannerPosition);
    }
}

void AdsCalling::onDisable() {
    if (showMBanner)
        if (engine::AdService* service = ads()) service->hideMediumBanner();
}

void AdsCalling::describe(engine::ClassBuilder<AdsCalling>& c) {
    c.field("showMBanner", &AdsCalling::showMBanner)
        .field("showInterstitial", &AdsCalling::showInterstitial)
        .field("menuAd", &AdsCalling::menuAd)
        .field("mBannerPosition", &AdsCalling::mBannerPosition)
        .field("bannerPosition", &AdsCalling::bannerPosition);
    c.staticField("forMenu", &AdsCalling::forMenu, false);
}
REGISTER_CLASS(AdsCalling)

}  // namespace game
