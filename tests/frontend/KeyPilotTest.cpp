#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/physics/Vehicle.h"
#include "engine/services/Input.h"
#include "engine/ui/Widgets.h"
#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/KeyPilot.h"
#include "support/TestWorld.h"

using frontend::Action;
using frontend::MenuWalker;
using frontend::PilotHands;
using frontend::PilotPlan;

TEST(PilotPlan, NamesALevelOfEitherModeAndTheWayThere) {
    struct Case {
        const char* text;
        PilotPlan::Mode mode;
        int level;
        const char* modeButton;  // the button that opens the level's list
        const char* levelButton;
    };
    const Case cases[] = {
        {"bus:1", PilotPlan::Mode::Bus, 1, "Mode Selection/City", "City Routes/Level 1"},
        {"bus:10", PilotPlan::Mode::Bus, 10, "Mode Selection/City", "City Routes/Level 10"},
        {"bus:11", PilotPlan::Mode::Bus, 11, "Mode Selection/Off-road", "Off-road Routes/Level 11"},
        {"bus:20", PilotPlan::Mode::Bus, 20, "Mode Selection/Off-road", "Off-road Routes/Level 20"},
        {"free:1", PilotPlan::Mode::FreeDrive, 1, "Mode/Garage", "Level List/Level 1"},
        {"free:12", PilotPlan::Mode::FreeDrive, 12, "Mode/Garage", "Level List/Level 12"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto plan = frontend::parsePilotPlan(c.text, error);
        ASSERT_TRUE(plan) << c.text << ": " << error;
        EXPECT_EQ(plan->mode, c.mode) << c.text;
        EXPECT_EQ(plan->level, c.level) << c.text;
        const std::vector<std::string> way = plan->way();
        ASSERT_FALSE(way.empty());
        EXPECT_EQ(way.front(), "Privacy Consent/Accept") << c.text;
        const auto modeAt = std::find(way.begin(), way.end(), c.modeButton);
        const auto levelAt = std::find(way.begin(), way.end(), c.levelButton);
        ASSERT_NE(modeAt, way.end()) << c.text;
        ASSERT_NE(levelAt, way.end()) << c.text;
        EXPECT_LT(modeAt, levelAt) << c.text;
    }
    // Free drive goes on past the level button to the wait for Go.
    std::string error;
    EXPECT_EQ(frontend::parsePilotPlan("free:3", error)->way().back(), "Level List/Level 3");

    for (const char* bad :
         {"bus", "bus:", "bus:0", "bus:21", "free:13", "free:-1", "car:1", "bus:1x", ":1", ""}) {
        error.clear();
        EXPECT_FALSE(frontend::parsePilotPlan(bad, error)) << bad;
        EXPECT_NE(error.find("--keypilot"), std::string::npos) << bad << ": " << error;
    }
}

namespace {

engine::InputFrame pedals(float throttle, float brake, float steer = 0.0f) {
    engine::InputFrame f;
    f.throttle = throttle;
    f.brake = brake;
    f.steer = steer;
    return f;
}

}  // namespace

TEST(PilotHands, PedalKeysGoDownForTheShareOfStepsThePedalTravelAsksFor) {
    struct Case {
        float throttle, brake;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.35f, 0.0f}, {0.5f, 0.0f},
                          {1.0f, 0.0f}, {0.0f, 0.1f}, {0.0f, 0.8f},  {0.6f, 0.6f}};
    constexpr int kSteps = 600;
    for (const Case& c : cases) {
        PilotHands hands;
        int throttleDown = 0, brakeDown = 0;
        for (int i = 0; i < kSteps; ++i) {
            hands.follow(pedals(c.throttle, c.brake), nullptr, 1.0f / 60.0f);
            EXPECT_FALSE(hands.holds(Action::Accelerate) && hands.holds(Action::Brake));
            throttleDown += hands.holds(Action::Accelerate) ? 1 : 0;
            brakeDown += hands.holds(Action::Brake) ? 1 : 0;
        }
        // Both pedals asked for at once: the brake, and only the brake.
        const float throttle = c.brake > 0.0f ? 0.0f : c.throttle;
        EXPECT_NEAR(throttleDown, throttle * kSteps, 1.0) << c.throttle << " / " << c.brake;
        EXPECT_NEAR(brakeDown, c.brake * kSteps, 1.0) << c.throttle << " / " << c.brake;
    }
}

TEST(PilotHands, APedalLetGoOwesNothingToTheNextPress) {
    PilotHands hands;
    // Just short of a press owed when the pedal comes up.
    for (int i = 0; i < 2; ++i) hands.follow(pedals(0.2f, 0.0f), nullptr, 1.0f / 60.0f);
    hands.follow(pedals(0.0f, 0.0f), nullptr, 1.0f / 60.0f);
    EXPECT_FALSE(hands.holds(Action::Accelerate));
    hands.follow(pedals(0.2f, 0.0f), nullptr, 1.0f / 60.0f);
    EXPECT_FALSE(hands.holds(Action::Accelerate));
}

// The front wheels follow the autopilot's angle with the wheel keys alone, as
// the vehicle turns them, at any speed; a key held by the sign of the wanted
// steer alone would turn them to full lock.
TEST(PilotHands, TheWheelKeysHoldTheFrontWheelsAtTheAutopilotsAngle) {
    testing_support::TestWorld tw;
    engine::Vehicle& vehicle = tw.add<engine::Vehicle>(tw.make("Bus"));
    struct Case {
        float steer, kmh;
    };
    const Case cases[] = {{0.3f, 20.0f},  {-0.55f, 20.0f}, {1.0f, 5.0f}, {0.0f, 30.0f},
                          {-1.0f, 60.0f}, {0.1f, 45.0f},   {-0.2f, 0.0f}};
    constexpr float kStep = 1.0f / 60.0f;
    PilotHands hands;
    for (const Case& c : cases) {
        const float step = vehicle.tuning.steerRate * kStep;
        float sum = 0.0f;
        int counted = 0;
        for (int i = 0; i < 180; ++i) {
            hands.follow(pedals(0.0f, 0.0f, c.steer), &vehicle, kStep);
            EXPECT_FALSE(hands.holds(Action::SteerLeft) && hands.holds(Action::SteerRight));
            engine::DriveInput keys;
            keys.steer = static_cast<float>(hands.holds(Action::SteerRight)) -
                         static_cast<float>(hands.holds(Action::SteerLeft));
            vehicle.drive(keys, c.kmh, kStep);
            if (i < 60) continue;  // the wheels on their way from the last case's angle
            const float target = c.steer * vehicle.steerLimitDegrees(c.kmh);
            EXPECT_LE(std::fabs(vehicle.steerDegrees() - target), step + 1e-3f)
                << "steer " << c.steer << " at " << c.kmh << " km/h, step " << i;
            sum += vehicle.steerDegrees();
            ++counted;
        }
        EXPECT_NEAR(sum / static_cast<float>(counted), c.steer * vehicle.steerLimitDegrees(c.kmh),
                    0.5f * step)
            << "steer " << c.steer << " at " << c.kmh << " km/h";
    }
}

TEST(PilotHands, WithNoVehicleToWatchTheWheelKeyFollowsTheWantedSide) {
    PilotHands hands;
    const struct {
        float steer;
        bool left, right;
    } cases[] = {{0.4f, false, true}, {-0.1f, true, false}, {0.0f, false, false}};
    for (const auto& c : cases) {
        hands.follow(pedals(0.0f, 0.0f, c.steer), nullptr, 1.0f / 60.0f);
        EXPECT_EQ(hands.holds(Action::SteerLeft), c.left) << c.steer;
        EXPECT_EQ(hands.holds(Action::SteerRight), c.right) << c.steer;
    }
    engine::InputFrame handbrake;
    handbrake.hold(engine::Action::Handbrake, true);
    hands.follow(handbrake, nullptr, 1.0f / 60.0f);
    EXPECT_TRUE(hands.holds(Action::Handbrake));
    hands.releaseAll();
    EXPECT_FALSE(hands.holds(Action::Handbrake));
}

// A menu: a panel with Play, a level list with two level buttons (hidden at
// first), and elsewhere a button of the same name under another panel.
struct MenuWorld {
    static constexpr double kFrame = 1.0 / 60.0;

    // `extra` adds to the scene before it starts.
    explicit MenuWorld(const std::function<void(MenuWorld&)>& extra = {}) {
        menu = &widget<engine::Image>("Menu", 640, 360, 1280, 720);
        play = &widget<engine::Button>("Play", 0, 100, 200, 80, menu);
        levels = &widget<engine::Image>("Levels", 640, 360, 1280, 720);
        level1 = &widget<engine::Button>("Level 1", -200, 0, 120, 120, levels);
        level2 = &widget<engine::Button>("Level 2", 200, 0, 120, 120, levels);
        other = &widget<engine::Button>("XMenu", 100, 100, 100, 40);
        otherPlay = &widget<engine::Button>("Play", 0, 0, 100, 40, other);
        levels->object().setActive(false);
        if (extra) extra(*this);
        tw.start();
    }
    template <class W>
    W& widget(const std::string& name, float x, float y, float w, float h, engine::Widget* parent = nullptr) {
        engine::SceneObject& o = tw.make(name, parent ? &parent->object() : nullptr);
        W& c = tw.add<W>(o);
        c.rect = {x, y, 0};
        c.extent = {w, h, 0};
        return c;
    }
    // Calls the walker frame by frame for `seconds`; the buttons it clicked.
    std::vector<const engine::Button*> walk(MenuWalker& walker, double seconds) {
        std::vector<const engine::Button*> clicked;
        for (double t = 0; t < seconds; t += kFrame)
            if (engine::Button* b = walker.next(frontend::layoutUi(tw.world().scene()), kFrame))
                clicked.push_back(b);
        return clicked;
    }
    bool completion() { return frontend::completionPanelShown(frontend::layoutUi(tw.world().scene())); }

    testing_support::TestWorld tw;
    engine::Image* menu = nullptr;
    engine::Image* levels = nullptr;
    engine::Button *play = nullptr, *level1 = nullptr, *level2 = nullptr, *other = nullptr,
                   *otherPlay = nullptr;
};

TEST(MenuWalker, ClicksTheFurthestButtonOfTheWayOnScreenAfterAMoment) {
    MenuWorld m;
    MenuWalker walker({"Menu/Play", "Levels/Level 2"});
    // Not at once: a person sees the button first.
    EXPECT_TRUE(m.walk(walker, MenuWalker::kLookSeconds - 2 * MenuWorld::kFrame).empty());
    const auto first = m.walk(walker, 4 * MenuWorld::kFrame);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], m.play);

    // The level list over the menu: its level button is further on the way.
    m.levels->object().setActive(true);
    const auto next = m.walk(walker, MenuWalker::kAfterClick + MenuWalker::kLookSeconds + 0.1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0], m.level2);
}

TEST(MenuWalker, PassesOverButtonsAClickWouldNotReach) {
    struct Case {
        const char* what;
        std::function<void(MenuWorld&)> make;
        engine::Button* MenuWorld::*clicked;  // null: nothing
    };
    const Case cases[] = {
        {"all open", [](MenuWorld&) {}, &MenuWorld::level2},
        // Further on the way but not interactable: locked.
        {"locked", [](MenuWorld& m) { m.level2->interactable = false; }, &MenuWorld::level1},
        // Its lock mark over it, a button of its own that takes no click.
        {"under its lock mark",
         [](MenuWorld& m) {
             m.widget<engine::Button>("Lock", 0, 0, 120, 120, m.level2).interactable = false;
         },
         &MenuWorld::level1},
        // Off screen: the menu under it is reachable again.
        {"hidden", [](MenuWorld& m) { m.levels->object().setActive(false); }, &MenuWorld::play},
        // A panel over everything: nothing of the way is reachable.
        {"covered", [](MenuWorld& m) { m.widget<engine::Image>("Consent", 640, 360, 1280, 720); }, nullptr},
    };
    for (const Case& c : cases) {
        MenuWorld m([&](MenuWorld& w) {
            w.levels->object().setActive(true);
            c.make(w);
        });
        MenuWalker walker({"Menu/Play", "Levels/Level 1", "Levels/Level 2"});
        const auto clicked = m.walk(walker, 1.0);
        if (!c.clicked) {
            EXPECT_TRUE(clicked.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(clicked.empty()) << c.what;
        EXPECT_EQ(clicked[0], m.*c.clicked) << c.what;
    }
}

TEST(MenuWalker, AStepNamesTheEndOfAPathInWholeNames) {
    // "Menu/Play" is not "XMenu/Play", wherever that one is.
    MenuWorld m([](MenuWorld& w) { w.menu->object().setActive(false); });
    MenuWalker walker({"Menu/Play"});
    EXPECT_TRUE(m.walk(walker, 2.0).empty());
    MenuWalker theOther({"XMenu/Play"});
    const auto clicked = m.walk(theOther, 1.0);
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked[0], m.otherPlay);
}

TEST(MenuWalker, ClicksComeNoCloserThanAMomentApart) {
    MenuWorld m;
    MenuWalker walker({"Menu/Play"});
    // The same button stays up, as on a screen that did not change: clicked again only after a pause.
    const auto clicked = m.walk(walker, 3.0);
    EXPECT_GE(clicked.size(), 2u);
    EXPECT_LE(static_cast<double>(clicked.size()), 3.0 / MenuWalker::kAfterClick + 1);
}

TEST(MenuWalker, TheCompletionPanelCountsOnlyWhenItsButtonsCanBeClicked) {
    engine::Button* next = nullptr;
    engine::Image* prompt = nullptr;
    MenuWorld m([&](MenuWorld& w) {
        engine::Image& panel = w.widget<engine::Image>("Level Complete", 0, 0, 800, 400, w.levels);
        // The button sits in a group below the panel, as the scenes have it.
        engine::SceneObject& row = w.tw.make("Row", &panel.object());
        next = &w.tw.add<engine::Button>(w.tw.make("Next", &row));
        next->rect = {0, 100, 0};
        next->extent = {200, 60, 0};
        prompt = &w.widget<engine::Image>("Rate Prompt", 640, 360, 1280, 720);
        prompt->object().setActive(false);
    });
    // Not up while its level list is hidden.
    EXPECT_FALSE(m.completion());
    m.levels->object().setActive(true);
    EXPECT_TRUE(m.completion());
    next->interactable = false;
    EXPECT_FALSE(m.completion());
    next->interactable = true;
    prompt->object().setActive(true);
    EXPECT_FALSE(m.completion());
}
