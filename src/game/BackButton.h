#pragma once

namespace engine {
class Scene;
class Button;
}  // namespace engine

namespace game {

// The screen's own way back, as the back action (Esc, a controller's B or
// Start, a phone's back key) presses it: its "Resume" button while a pause
// panel shows, else its "Back" button, else its "Pause" button unless the
// level's outcome shows (a pause panel over the end panel would be two panels
// at once); the first of that name in scene order that is shown and can be
// pressed. nullptr on a screen that has none, where the back action does nothing.
engine::Button* backButton(const engine::Scene& scene, bool outcomeShown = false);

// Presses it through its bindings, as a click would; false when there is none.
bool pressBack(const engine::Scene& scene, bool outcomeShown = false);

}  // namespace game
