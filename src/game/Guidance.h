#pragma once

// Where the player is on the level's line and what the line does next: how
// far along it the vehicle has come, where the next stop lies on it, and the
// next turn before that stop. Plain geometry on the ground plane (heights are
// ignored), for whoever shows the way: the map, the painted line, the hints.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/Route.h"

namespace game {

// The nearest point of `line` to `p`, looked for only among the segments
// that overlap [from, to] metres along the line.
struct LinePoint {
    float along = 0.0f;     // metres from the line's first point
    float distance = 0.0f;  // from `p`, across the ground
    std::size_t segment = 0;
};
std::optional<LinePoint> nearestOnLine(const std::vector<glm::vec3>& line, const glm::vec3& p,
                                       float from = 0.0f, float to = 1e30f);

// The point `along` metres down the line, held to its ends.
glm::vec3 pointAlong(const std::vector<glm::vec3>& line, float along);
// The piece of the line from `from` to `to` metres: its end points and every
// corner between them.
std::vector<glm::vec3> linePart(const std::vector<glm::vec3>& line, float from, float to);
float lineLength(const std::vector<glm::vec3>& line);

enum class Turn { Left, Right };
struct TurnHint {
    Turn turn = Turn::Right;
    float distance = 0.0f;  // metres along the line from the vehicle to the corner
};

// A corner turns when the line's heading changes by this much; corners closer
// together than kCornerJoin count as one, so a rounded junction is one turn.
inline constexpr float kTurnDegrees = 35.0f;
inline constexpr float kCornerJoin = 12.0f;
// Hints are given this far ahead of a turn, no further.
inline constexpr float kHintReach = 150.0f;

// The first turn of the line after `from` metres and no later than `until`,
// within kHintReach of `from`.
std::optional<TurnHint> nextTurn(const std::vector<glm::vec3>& line, float from, float until);

// "Turn right in 50 m": in tens of metres; "Turn left now" for the last few.
std::string turnLine(const TurnHint& hint);

struct Guidance {
    bool onLine = false;             // there is a line and the vehicle is near enough to follow it
    float along = 0.0f;              // the vehicle's place on the line
    std::optional<float> stopAlong;  // the next stop's, when it lies on the line ahead
    std::optional<TurnHint> turn;    // before that stop
};

// A vehicle further than this from the line is off it: no line ahead, no hints.
inline constexpr float kOffLine = 30.0f;

// Follows one vehicle along the line from frame to frame, so that where the
// line crosses itself the vehicle stays on the stretch it is driving; a jump
// (a reset, a new level) finds it again anywhere.
class GuidanceTracker {
  public:
    const Guidance& update(const Route& route, const glm::vec3& vehicle);
    const Guidance& guidance() const { return guidance_; }

  private:
    const engine::SceneObject* lineObject_ = nullptr;
    std::size_t lineSize_ = 0;
    std::optional<float> along_;
    Guidance guidance_;
};

}  // namespace game
