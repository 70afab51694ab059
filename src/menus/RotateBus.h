/*
 * Declares a scene behaviour that ties an array of vehicle objects to buy and select buttons, a
 * not-enough panel and a score text, with operations to step through, buy and choose.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class RotateBus final : public engine::Behaviour {
  public:
    // Static, so the value is shared by all instances and is not lost with any one of them.
    static inline int selectedCar = 0;
    engine::Array<engine::Ref<engine::SceneObject>> vehicles;
    engine::Array<engine::Ref<engine::SceneObject>> coinsImages;
    engine::Ref<engine::SceneObject> buyBtn;
    engine::Ref<engine::SceneObject> selectBtn;
    engine::Ref<engine::SceneObject> notEnoughPanel;
    engine::Ref<engine::Text> scoreText;
    int scores = 0;
    int temp = 0;

    void onStart() override;
    void update() override;

    void NextVehicle();
    void PrevVehicle();
    void BuyVehicles();
    void SelectVehicle();

    static void describe(engine::ClassBuilder<RotateBus>& c);

  private:
    void showOnlyVehicle(int index);
};

}  // namespace game
