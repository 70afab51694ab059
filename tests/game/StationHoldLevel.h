#pragma once

// A bus level started in real physics, its passengers' controller and the
// bus's body at hand: the station holds are followed through it.
#include <gtest/gtest.h>

#include <string>

#include "content/ContentWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/LevelStart.h"
#include "passengers/PassengersController.h"

namespace game_testing {

struct Level {
    content_testing::ContentWorld w;
    game::PassengersController* controller = nullptr;
    engine::Rigidbody* body = nullptr;

    explicit Level(int level) {
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        EXPECT_TRUE(game::startBusLevel(w.world(), level, 0, error)) << error;
        w.step(2);
        for (const auto& o : w.world().scene().objects())
            if (auto* c = o->getComponent<game::PassengersController>(); c && o->activeInHierarchy()) {
                controller = c;
                body = o->getComponent<engine::Rigidbody>();
            }
    }
    int passengersOutside() const {
        int n = 0;
        for (int i = 0; i < controller->passengers.size(); ++i)
            if (controller->passengers[i] && controller->passengers[i]->activeInHierarchy()) ++n;
        return n;
    }
};

}  // namespace game_testing
