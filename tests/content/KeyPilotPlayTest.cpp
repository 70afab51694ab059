// The key pilot plays the game from its first screen, by key presses through
// the default bindings and clicks where a mouse click lands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/Input.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Widgets.h"
#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/KeyPilot.h"
#include "game/App.h"
#include "game/GameServices.h"
#include "support/Fakes.h"

using frontend::PilotInput;
using frontend::PilotPlan;

namespace {

// The desktop's handling of the pilot's hands without a window: key presses
// through the bindings, clicks where a mouse click lands.
struct Play {
    explicit Play(const PilotPlan& plan) {
        game::BootConfig boot;
        boot.services = game::makeGameServices(game::findAssetFolder(), engine::DevLog::Echo::Problems);
        // A first start, with no saved progress or consent.
        boot.services.prefs = std::make_unique<engine::MemoryPreferences>();
        auto browser = std::make_unique<testing_support::BrowserRecorder>();
        pages = browser.get();
        boot.services.browser = std::move(browser);
        std::string error;
        app = game::App::boot(std::move(boot), error);
        EXPECT_EQ(error, "");
        pilot = std::make_unique<frontend::KeyPilot>(app->world(), plan);
    }
    // Frames until the completion panel shows or `seconds` have passed.
    void run(double seconds) {
        constexpr double kFrame = 1.0 / 60.0;
        for (double t = 0; t < seconds && !pilot->completionShown(); t += kFrame) {
            mapper.apply(input, {}, {});
            app->step(input, kFrame);
            input.spendPresses();
            for (const PilotInput& in : pilot->act(mapper.bindings(), kFrame)) {
                switch (in.kind) {
                    case PilotInput::Kind::KeyDown:
                        ++keyPresses;
                        mapper.keyDown(in.key);
                        mapper.press(in.key, input);
                        break;
                    case PilotInput::Kind::KeyUp:
                        mapper.keyUp(in.key);
                        break;
                    case PilotInput::Kind::Click:
                        clicked.push_back(in.what);
                        if (engine::Button* b =
                                frontend::hitButton(frontend::layoutUi(app->world().scene()), in.x, in.y))
                            b->click();
                        break;
                }
            }
        }
    }
    std::unique_ptr<game::App> app;
    std::unique_ptr<frontend::KeyPilot> pilot;
    testing_support::BrowserRecorder* pages = nullptr;
    frontend::ControlMapper mapper;
    engine::InputFrame input;
    int keyPresses = 0;
    std::vector<std::string> clicked;
};

}  // namespace

// The whole way on the game's own scenes, the pilot's keys read through the
// default bindings as a player's are: from the first screen to the panel.
TEST(KeyPilot, PlaysALevelOfEachModeFromTheFirstScreenByKeysAndClicks) {
    struct Case {
        const char* plan;
        std::vector<std::string> clicks;  // in order
    };
    const Case cases[] = {
        {"bus:1",
         {"Main/Privacy Consent/Accept", "Main/Main Menu/Bus Route", "Main/Bus Select/Select",
          "Main/Mode Selection/City", "Main/City Routes/Level 1"}},
        {"free:1",
         {"Main/Privacy Consent/Accept", "Main/Main Menu/Free Drive", "Free Drive UI/Free Drive Menu/Play",
          "Free Drive UI/Mode/Garage", "Garage UI/Buy", "Garage UI/Select", "Level List/Level 1"}},
    };
    for (const Case& c : cases) {
        std::string error;
        Play play(*frontend::parsePilotPlan(c.plan, error));
        play.run(300.0);
        EXPECT_TRUE(play.pilot->completionShown()) << c.plan;
        EXPECT_TRUE(play.app->run().ended()) << c.plan;
        EXPECT_EQ(play.app->run().outcome, game::RunOutcome::Completed) << c.plan;
        EXPECT_EQ(play.clicked, c.clicks) << c.plan;
        // Driven there by the keys, held and let go step by step.
        EXPECT_GT(play.keyPresses, 100) << c.plan;
        // No page opened on the way: no stray click on Rate Us or More Games.
        EXPECT_TRUE(play.pages->opened.empty()) << c.plan;
    }
}
