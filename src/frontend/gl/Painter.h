#pragma once

// The 2D layers of a frame, in canvas units fitted to the window: the scene's
// widgets, the touch controls, the settings screen and the front end's notes.
#include <string>
#include <vector>

#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/Overlays.h"
#include "frontend/TouchSteering.h"
#include "frontend/gl/UiRenderer.h"

namespace frontend::gl {

void paintWidgets(UiRenderer& ui, const CanvasFit& fit, const std::vector<UiItem>& items,
                  const engine::Button* pressed);
// Under the scene's widgets `over`: a control they cover (a pause or end panel
// over it) is not drawn, as it takes no press.
// `steering` lays them out; `wheel`, when steering by it, is drawn at its
// angle; `standing` (the vehicle stopped or backing) labels the brake Reverse,
// which is what it then does.
void paintTouchControls(UiRenderer& ui, const CanvasFit& fit, const TouchState& held,
                        const std::vector<UiItem>& over, TouchSteering steering = TouchSteering::Buttons,
                        const SteeringWheel* wheel = nullptr, bool standing = false);
void paintSettings(UiRenderer& ui, const CanvasFit& fit, const SettingsScreen& screen, const Settings& s,
                   int pressedId);
// The front end's own buttons over the game (the replay's), the pressed one darker.
void paintOverlayButtons(UiRenderer& ui, const CanvasFit& fit, const std::vector<OverlayButton>& buttons,
                         int pressedId);
// A line of text in a dark strip, at the top-left (corner) or across the middle.
void paintNote(UiRenderer& ui, const CanvasFit& fit, const std::string& text, bool middle);
// A line across the top of the canvas that stays while it holds (progress not saved).
void paintNotice(UiRenderer& ui, const CanvasFit& fit, const std::string& text);

}  // namespace frontend::gl
