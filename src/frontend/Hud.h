#pragma once

// The guide arrow at the top of the driving screen: where the player must
// drive next, worked out without any drawing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Renderers.h"
#include "frontend/Canvas.h"
#include "game/Instruments.h"
#include "game/Route.h"
#include "game/RunRecord.h"
#include "game/ScreenState.h"
#include "game/StationHold.h"

namespace engine {
class Scene;
class SceneObject;
class Preferences;
}  // namespace engine

namespace frontend {

enum class GuideKind { PickUp, DropOff, Gate };

struct GuideTarget {
    const engine::SceneObject* object = nullptr;
    glm::vec3 point{0.0f};  // where the vehicle has to get to
    GuideKind kind = GuideKind::Gate;
};

// The next place on the route: its target (see game::Route).
std::optional<GuideTarget> guideTarget(const game::Route& route);
// The same for a look at the scene that is not repeated every frame.
std::optional<GuideTarget> guideTarget(const engine::Scene& scene);

// Where `target` lies seen from `from` facing `heading`'s forward, in degrees
// in (-180, 180]: 0 straight ahead, positive to the right. Heights are ignored.
float bearingDegrees(const glm::vec3& from, const glm::quat& heading, const glm::vec3& target);
// Along the ground.
float groundDistance(const glm::vec3& a, const glm::vec3& b);

struct Guide {
    float bearing = 0.0f;   // degrees, as bearingDegrees
    float distance = 0.0f;  // metres
    GuideKind kind = GuideKind::Gate;
};

// For the active vehicle tagged "Player"; nothing without a vehicle or a target.
std::optional<Guide> guideFor(const engine::Scene& scene, const game::Route& route);
std::optional<Guide> guideFor(const engine::Scene& scene);

// Canvas layout: under the clock and the tip line at the top centre.
inline constexpr glm::vec2 kGuideArrowCenter{kCanvasWidth * 0.5f, 177.0f};
inline constexpr float kGuideArrowSize = 24.0f;
inline constexpr Rect kGuideLabel{kCanvasWidth * 0.5f - 45.0f, 205.0f, 90.0f, 26.0f};

// The arrow as triangles (three points each) in canvas units: pointing up the
// screen at bearing 0 and turned clockwise by the bearing. `size` is the
// distance from the centre to the tip.
std::vector<glm::vec2> arrowTriangles(glm::vec2 center, float size, float bearing);

// "85 m": whole metres.
std::string distanceLabel(float metres);

// The line that says why the bus stands at a station, and when it may go;
// empty while there is nothing to say.
std::string_view holdLine(game::HoldPhase phase);
// Under the guide's distance label, clear of the clock and the buttons.
inline constexpr float kHoldLineTop = 246.0f;
inline constexpr float kHoldLineHeight = 44.0f;
// How much lower the guide and the hold line sit on a portrait canvas.
inline constexpr float kPortraitHudDrop = 40.0f;

// "Red light!" for a moment after the player's vehicle drove through a red
// light, by the world's clock; a new run starts with nothing to say.
class RedLightNotice {
  public:
    void update(const game::RunRecord& run, double worldSeconds);
    std::string_view line() const { return shown_ ? "Red light!" : ""; }

  private:
    double runStarted_ = -1.0;
    int counted_ = 0;
    double since_ = 0.0;
    bool shown_ = false;
};
inline constexpr double kRedLightNoticeSeconds = 2.5;
// Under the hold line, which it never shares the screen with for long.
inline constexpr Rect kRedLightNoticeBox{kCanvasWidth * 0.5f - 150.0f, 300.0f, 300.0f, 48.0f};

// The free-drive HUD's coin line, "Coins 30": the coins of this run, not the
// saved total. Empty outside a free-drive run or while its HUD is hidden.
std::string runCoinsLine(const engine::Scene& scene, const game::RunRecord& run);
// Under the gates box, clear of the tip line.
inline constexpr Rect kRunCoinsBox{20.0f, 88.0f, 260.0f, 44.0f};

// The garage's word for the vehicle on display once it is bought: "Selected"
// for the one the free drive will use, "Owned" for the others; empty for one
// still for sale, or outside the garage.
std::string_view garageBadge(const game::ScreenState& screen, const engine::Preferences& prefs);
// Where the price tag of a vehicle for sale stands.
inline constexpr Rect kGarageBadge{kCanvasWidth * 0.5f - 150.0f, 80.0f, 300.0f, 60.0f};

// The speedometer, the gear and the lamps of the player's vehicle. Every
// driving view shows the speed and gear; the driver's view shows the whole
// dashboard, with the indicator and head lamp tell-tales.
struct Dashboard {
    game::Instruments instruments;
    game::SpeedUnit unit = game::SpeedUnit::Kmh;
    engine::Lamps lamps;  // as the vehicle's own lamps show them this frame
    bool full = false;    // the driver's view
};
// Nothing without an active vehicle tagged "Player".
std::optional<Dashboard> dashboardFor(const engine::Scene& scene, const engine::Lamps& lamps,
                                      game::SpeedUnit unit, bool driverView);
// Bottom centre between the thumbs' controls; on a portrait canvas, where the
// controls take the whole width, over them.
Rect dashboardBox(float canvasWidth, float canvasHeight, bool full);

// What a button does to the sound, read from its bindings.
enum class SoundSwitch { None, Off, On, Music };
SoundSwitch soundSwitchOf(const engine::Button& button);
// The sound switches show the state the sound is in: the off button lit while
// everything is silent, the on button while it is not, and the music toggle
// names its state. The other buttons are left as they are.
void markSoundSwitches(std::vector<UiItem>& items, float listenerVolume, bool musicOn);
inline constexpr engine::Color kSwitchLit{0.16f, 0.58f, 0.3f, 1.0f};

}  // namespace frontend
