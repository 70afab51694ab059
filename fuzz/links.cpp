// The web links file, read for every button that opens a page, and the page
// addresses themselves, checked as the browser opener checks them.
#include <string>

#include "engine/core/World.h"
#include "engine/services/PageAddress.h"
#include "menus/WebLinks.h"
#include "support/Scratch.h"

namespace {

struct Setup {
    fuzzing::Scratch folder{"links"};
    engine::World world;

    Setup() {
        folder.link("pages", fuzzing::shippedAssets() / "pages");
        world.assets().loadFolder(folder.path().string(), world.log());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    setup.folder.write(std::string(game::WebLinks::kFile), data, size);
    for (const std::string_view key :
         {game::WebLinks::kPrivacyPolicy, game::WebLinks::kRateUs, game::WebLinks::kDeveloperPage,
          game::WebLinks::kPromotedGameA, game::WebLinks::kPromotedGameB})
        game::WebLinks::address(setup.world, key);
    // The raw bytes as an address too: the opener is also handed addresses from scene data.
    std::string why;
    const std::string opened =
        engine::resolvePageAddress(fuzzing::text(data, size), setup.folder.path(), why);
    if (opened.empty() == why.empty())
        fuzzing::fail("an address is neither opened nor refused with a reason");
    setup.world.log().clear();
    return 0;
}
