/*
 * Ties a privacy panel to the stored PrivacyPolicy value: accepting writes 1 and opens the menu,
 * and update hides the panel while 1 is stored.
 */
#include "menus/loadingscript.h"

#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"
#include "menus/WebLinks.h"

namespace game {

namespace {
constexpr int kAccepted = 1;
}

void loadingscript::update() {
    if (prefs().getInt("PrivacyPolicy") == kAccepted) Privacy->setActive(false);
}

void loadingscript::WaitforLoad() {
    // Only a stored 0 goes on, so a repeated call after acceptance returns here and does not show
    // the menu again.
    if (prefs().getInt("PrivacyPolicy") != 0) return;
    prefs().setInt("PrivacyPolicy", kAccepted);
    Privacy->setActive(false);
    Menu->setActive(true);
}

void loadingscript::privacy() {
    if (const auto page = WebLinks::address(world(), WebLinks::kPrivacyPolicy)) openUrl(*page);
}

void loadingscript::describe(engine::ClassBuilder<loadingscript>& c) {
    c.field("Menu", &loadingscript::Menu).field("Privacy", &loadingscript::Privacy);
    c.op("WaitforLoad", &loadingscript::WaitforLoad).op("privacy", &loadingscript::privacy);
}
REGISTER_CLASS(loadingscript)

}  // namespace game
