#include "freedrive/finish.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Describe.h"
#include "engine/services/Preferences.h"
#include "menus/LevelSelection.h"

namespace game {

void finish::onTriggerEnter(engine::BoxCollider& other) {
    if (other.object().tag() != "Player") return;
    celebration->setActive(true);
    Celebsong->play();
    car = &other.object();
    num->text = std::to_string(value);
    setTimeScale(0.3f);
    start(wait());
    const engine::Ref<engine::SpriteRenderer> marker = object().getComponent<engine::SpriteRenderer>();
    marker->setEnabled(false);
}

// The collider that crossed the line may sit on a child of the vehicle (a
// bumper, a wheel arch); the vehicle's body is then the one that owns it.
void finish::stopCar() {
    engine::Rigidbody* body = car->getComponentInParent<engine::Rigidbody>();
    if (!body) {
        world().log().warning("finish: '" + car->path() + "' has no physics body to stop");
        return;
    }
    body->setKinematic(true);
}

engine::Sequence finish::wait() {
    // The level crossed, not whatever a later Next has made of the number by the time the save comes.
    const int level = LevelSelection::levelnumber;
    co_await engine::wait(1.0);

    stopCar();
    co_await engine::wait(1.0);

    setListenerVolume(0.0f);
    gamePlaySound->stop();
    loading->setActive(true);
    co_await engine::wait(1.0);

    timer->setActive(false);
    stopCar();
    // Progress never goes backwards: replaying an early level keeps the later ones open.
    prefs().setInt("unlockstatus", std::max(prefs().getInt("unlockstatus"), level));
    co_await engine::wait(2.0);

    // A second crossing runs a second sequence that ends after the first. If the
    // panel is already up, someone has restarted time since (the panel's Next
    // waits four seconds), and stopping it again would strand that wait.
    const bool panelAlreadyShown = levelcomplete->activeSelf();
    loading->setActive(false);
    levelcomplete->setActive(true);
    if (!panelAlreadyShown) setTimeScale(0.0f);
}

void finish::describe(engine::ClassBuilder<finish>& c) {
    describeFinishLine(c);
}
REGISTER_CLASS(finish)

}  // namespace game
