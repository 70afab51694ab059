#include "game/Guidance.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

glm::vec2 ground(const glm::vec3& p) {
    return {p.x, p.z};
}

float segmentLength(const std::vector<glm::vec3>& line, std::size_t i) {
    return glm::length(ground(line[i + 1]) - ground(line[i]));
}

// Signed, in degrees: positive turns right. The engine's frames are
// left-handed, so seen from above x lies to the right of z.
float turnDegrees(glm::vec2 in, glm::vec2 out) {
    const glm::vec2 right(in.y, -in.x);
    return glm::degrees(std::atan2(glm::dot(out, right), glm::dot(out, in)));
}

// How far a stop may stand beside the line and still be on it.
constexpr float kStopReach = 20.0f;
// How far behind and ahead of its last place a vehicle is looked for first.
constexpr float kTrackBack = 30.0f;
constexpr float kTrackAhead = 80.0f;

}  // namespace

float lineLength(const std::vector<glm::vec3>& line) {
    float total = 0.0f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) total += segmentLength(line, i);
    return total;
}

std::optional<LinePoint> nearestOnLine(const std::vector<glm::vec3>& line, const glm::vec3& p, float from,
                                       float to) {
    if (line.empty()) return std::nullopt;
    if (line.size() == 1) return LinePoint{0.0f, glm::length(ground(p) - ground(line[0])), 0};
    std::optional<LinePoint> best;
    float start = 0.0f;
    const glm::vec2 q = ground(p);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const float length = segmentLength(line, i);
        const float end = start + length;
        if (end >= from && start <= to) {
            const glm::vec2 a = ground(line[i]), b = ground(line[i + 1]);
            const float t =
                length > 1e-6f ? std::clamp(glm::dot(q - a, b - a) / (length * length), 0.0f, 1.0f) : 0.0f;
            const float distance = glm::length(q - (a + t * (b - a)));
            if (!best || distance < best->distance) best = LinePoint{start + t * length, distance, i};
        }
        start = end;
    }
    return best;
}

glm::vec3 pointAlong(const std::vector<glm::vec3>& line, float along) {
    if (line.empty()) return glm::vec3(0.0f);
    float start = 0.0f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const float length = segmentLength(line, i);
        if (along <= start + length) {
            const float t = length > 1e-6f ? std::clamp((along - start) / length, 0.0f, 1.0f) : 0.0f;
            return glm::mix(line[i], line[i + 1], t);
        }
        start += length;
    }
    return line.back();
}

std::vector<glm::vec3> linePart(const std::vector<glm::vec3>& line, float from, float to) {
    std::vector<glm::vec3> out;
    if (line.empty() || to < from) return out;
    out.push_back(pointAlong(line, from));
    float start = 0.0f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        start += segmentLength(line, i);
        if (start > from && start < to) out.push_back(line[i + 1]);
    }
    out.push_back(pointAlong(line, to));
    return out;
}

std::optional<TurnHint> nextTurn(const std::vector<glm::vec3>& line, float from, float until) {
    until = std::min(until, from + kHintReach);
    float at = 0.0f;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        at += segmentLength(line, i - 1);
        if (at <= from) continue;
        if (at > until) break;
        const glm::vec2 in = ground(line[i]) - ground(line[i - 1]);
        if (glm::dot(in, in) < 1e-8f) continue;
        // A rounded corner: the heading it leaves with is that of the first
        // segment long enough to be a street of its own.
        std::size_t j = i;
        float rounded = 0.0f;
        while (j + 2 < line.size() && segmentLength(line, j) < kCornerJoin) {
            rounded += segmentLength(line, j);
            ++j;
        }
        const glm::vec2 out = ground(line[j + 1]) - ground(line[j]);
        if (glm::dot(out, out) < 1e-8f) continue;
        const float degrees = turnDegrees(glm::normalize(in), glm::normalize(out));
        if (std::fabs(degrees) >= kTurnDegrees)
            return TurnHint{degrees > 0.0f ? Turn::Right : Turn::Left, at + rounded * 0.5f - from};
        // The corners that were joined are behind this one now.
        for (; i < j; ++i) at += segmentLength(line, i);
    }
    return std::nullopt;
}

std::string turnLine(const TurnHint& hint) {
    const std::string way = hint.turn == Turn::Right ? "Turn right" : "Turn left";
    const long tens = std::lround(std::max(0.0f, hint.distance) / 10.0f);
    if (tens < 1) return way + " now";
    return way + " in " + std::to_string(tens * 10) + " m";
}

const Guidance& GuidanceTracker::update(const Route& route, const glm::vec3& vehicle) {
    if (route.lineObject != lineObject_ || route.line.size() != lineSize_) {
        lineObject_ = route.lineObject;
        lineSize_ = route.line.size();
        along_.reset();
    }
    guidance_ = {};
    const std::vector<glm::vec3>& line = route.line;
    std::optional<LinePoint> at;
    if (along_) at = nearestOnLine(line, vehicle, *along_ - kTrackBack, *along_ + kTrackAhead);
    if (!at || at->distance > kOffLine) at = nearestOnLine(line, vehicle);
    if (!at || at->distance > kOffLine || line.size() < 2) {
        along_.reset();
        return guidance_;
    }
    along_ = at->along;
    guidance_.onLine = true;
    guidance_.along = at->along;
    if (const Stop* next = route.next()) {
        // The first stretch ahead that passes the stop: further on the line
        // may pass the same place again, on the way back.
        float start = at->along;
        const float length = lineLength(line);
        std::optional<LinePoint> stop;
        while (start < length && !stop) {
            const std::optional<LinePoint> p = nearestOnLine(line, next->point, start, start + kTrackAhead);
            if (p && p->distance <= kStopReach) stop = p;
            start += kTrackAhead;
        }
        if (stop) guidance_.stopAlong = std::max(stop->along, at->along);
    }
    guidance_.turn = nextTurn(line, at->along, guidance_.stopAlong.value_or(lineLength(line)));
    return guidance_;
}

}  // namespace game
