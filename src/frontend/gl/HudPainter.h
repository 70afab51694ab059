#pragma once

// The guide arrow, the station hold's line and the run's coins on the driving
// screen, and the garage's word for a bought vehicle.
#include <optional>
#include <string>
#include <string_view>

#include "frontend/Canvas.h"
#include "frontend/Hud.h"
#include "frontend/gl/UiRenderer.h"
#include "game/Guidance.h"

namespace frontend::gl {

// Nothing when there is no guide.
void paintGuide(UiRenderer& ui, const CanvasFit& fit, const std::optional<Guide>& guide);

// The station hold's line: dark while the bus waits, green when it may go.
void paintHold(UiRenderer& ui, const CanvasFit& fit, const game::StationHold& hold);

// The next turn, "Turn right in 50 m", where the station's line stands; it
// gives way to that line while the bus is held. Nothing without a turn.
void paintTurnHint(UiRenderer& ui, const CanvasFit& fit, const std::optional<game::TurnHint>& turn,
                   const game::StationHold& hold);

// The free-drive HUD's coins of this run, in the HUD's own dark box; nothing when empty.
void paintRunCoins(UiRenderer& ui, const CanvasFit& fit, const std::string& line);

// The red light notice, on red; nothing when empty.
void paintRedLightNotice(UiRenderer& ui, const CanvasFit& fit, std::string_view line);

// The speed, the gear and, in the driver's view, the lamps' tell-tales.
void paintDashboard(UiRenderer& ui, const CanvasFit& fit, const std::optional<Dashboard>& dashboard);

// "Owned" or "Selected" where a vehicle for sale shows its price; nothing when empty.
void paintGarageBadge(UiRenderer& ui, const CanvasFit& fit, std::string_view badge);

}  // namespace frontend::gl
