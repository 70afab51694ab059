#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

// The addresses behind the menus' web buttons live in assets/links.json, so
// store pages and the privacy policy can change without a new build.
class WebLinks {
  public:
    static constexpr std::string_view kFile = "links.json";

    static constexpr std::string_view kPrivacyPolicy = "privacyPolicy";
    static constexpr std::string_view kRateUs = "rateUs";
    static constexpr std::string_view kDeveloperPage = "developerPage";
    static constexpr std::string_view kPromotedGameA = "promotedGameA";
    static constexpr std::string_view kPromotedGameB = "promotedGameB";

    // The address stored under `key`, or nothing, with the file and the key
    // named in an error line, when the file, the key or its address is unusable.
    static std::optional<std::string> address(engine::World& world, std::string_view key);

    // Why the browser opener would refuse `address` (empty when it accepts it).
    static std::string problem(std::string_view address, const std::string& assetFolder);

    static constexpr std::string_view kAssetPagePrefix = "asset:pages/";
};

}  // namespace game
