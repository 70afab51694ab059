/*
 * The main menu's behaviour: scene references filled from outside, operations for its buttons, and
 * static choices that outlast the scene.
 */
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class MenuManager : public engine::Behaviour {
  public:
    // Set by LevelSelction before the level scene loads.
    static inline int levelNumber = 0;
    static inline int carSelected = 0;
    // When set, onStart opens the levels panel; it is tested before nextCity, so it wins if both
    // are set.
    static inline bool next = false;
    static inline bool nextCity = false;
    // Indexed by temp like bus, so the two arrays must match in order and length.
    engine::Array<engine::Ref<engine::Material>> body;
    engine::Ref<engine::SceneObject> mainMenuPanel;
    engine::Ref<engine::SceneObject> levelsPanel;
    engine::Ref<engine::SceneObject> cityPanel;
    engine::Ref<engine::SceneObject> mainCamera;
    engine::Ref<engine::SceneObject> selectBtn;
    engine::Ref<engine::SceneObject> buyBtn;
    engine::Ref<engine::SceneObject> lockImage;
    engine::Ref<engine::SceneObject> notAvialablePanel;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::SceneObject> modeselection;
    engine::Array<engine::Ref<engine::SceneObject>> bus;
    // One array for both sets of levels: the offroad ones start at index 10.
    engine::Array<engine::Ref<engine::Button>> levelsButtons;
    // The bus being looked at, from 0; it becomes carSelected only through SelectVehicle.
    static inline int temp = 0;

    void onStart() override;
    void update() override;

    void NextCar();
    void PrevCar();
    void SelectVehicle();
    void ChangeColor(int index);
    void LevelSelction(int index);
    void Freemode();
    void Loadfree();
    void BackButtonAds();
    void Mback();
    void OpenURL(std::string URL);
    void UnlockVehilceAds();
    void UnlockingAds(int i);
    void OnPlayer();
    void OnPrewaded();
    void Rikshaw();

    engine::Sequence LevelAds();
    engine::Sequence waitForBackAds();

    static void describe(engine::ClassBuilder<MenuManager>& c);

  private:
    // The index must lie within bus; NextCar and PrevCar wrap temp before they call it.
    void showOnlyBus(int index);
    void unlockLevelButton(int index);
};

}  // namespace game
