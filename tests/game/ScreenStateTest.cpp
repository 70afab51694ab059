// What the front end reads of the behaviours' state instead of their headers.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "freedrive/rainmanage.h"
#include "game/ScreenState.h"
#include "menus/RotateBus.h"
#include "passengers/PassengersController.h"
#include "support/TestWorld.h"

namespace {

TEST(ScreenState, ItRainsWhileOneOfTheScenesRainsIsActiveAndSwitchedOn) {
    struct Case {
        std::vector<std::pair<bool, bool>> rains;  // active, enabled
        bool raining;
    };
    const Case cases[] = {
        {{}, false},
        {{{true, true}}, true},
        {{{false, true}}, false},
        {{{true, false}}, false},
        {{{false, true}, {true, false}}, false},
        {{{true, false}, {true, true}}, true},
    };
    // A new world for each case, so no rain is left over from the one before.
    for (const Case& c : cases) {
        testing_support::TestWorld tw;
        for (const auto& [active, enabled] : c.rains) {
            engine::SceneObject& o = tw.make("Rain");
            // The switch is on the behaviour, the active flag on its object. One rain needs both:
            // a row with one rain active and another enabled stays dry.
            tw.add<game::rainmanage>(o).setEnabled(enabled);
            o.setActive(active);
        }
        tw.start();
        EXPECT_EQ(game::screenStateOf(tw.world()).raining, c.raining) << c.rains.size() << " rains";
        EXPECT_EQ(game::raining(tw.world().scene()), c.raining) << c.rains.size() << " rains";
    }
}

TEST(ScreenState, TheGarageOnScreenShowsItsVehicleBesideTheChoiceAndTheMusicSwitch) {
    testing_support::TestWorld tw;
    // Read before any garage exists: the vehicle is empty rather than 0, which would be a real
    // choice.
    const game::ScreenState none = game::screenStateOf(tw.world());
    EXPECT_FALSE(none.raining);
    EXPECT_EQ(none.garageVehicle, std::nullopt) << "no scene, no garage";
    EXPECT_EQ(none.selectedCar, 0);
    EXPECT_TRUE(none.music);

    engine::SceneObject& garage = tw.make("Garage");
    // The vehicle shown is 2 and the choice below is 3, so a mix-up of the two would show.
    tw.add<game::RotateBus>(garage).temp = 2;
    tw.start();
    // The choice and the sound switch are statics, not part of the garage object, and are set
    // after the start so that nothing it does can replace them.
    game::RotateBus::selectedCar = 3;
    game::PassengersController::sound = false;
    const game::ScreenState shown = game::screenStateOf(tw.world());
    EXPECT_EQ(shown.garageVehicle, 2);
    EXPECT_EQ(shown.selectedCar, 3);
    EXPECT_FALSE(shown.music);
    garage.setActive(false);
    EXPECT_EQ(game::screenStateOf(tw.world()).garageVehicle, std::nullopt) << "a garage put away";
}

}  // namespace
