/*
 * Checks a height grid, reporting the first problem it finds as text, and attaches the component
 * to the physics while it is enabled; attaching does not run the check itself.
 */
#include "engine/physics/TerrainCollider.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/scene/Describe.h"

namespace engine {

std::string TerrainCollider::problem() const {
    if (columns < 2 || rows < 2)
        return "a grid needs at least 2 columns and 2 rows, found " + std::to_string(columns) + " x " +
               std::to_string(rows);
    // Written as a negated comparison so that NaN is refused too; infinity is left to isfinite.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize))
        return "cellSize must be positive, found " + std::to_string(cellSize);
    // Multiplied as size_t so that a large grid does not overflow int. Negative counts, which the
    // cast would turn into huge ones, have already been refused. A grid of 3 columns and 2 rows
    // wants 6 heights.
    const auto want = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (heights.size() != want)
        return "expected " + std::to_string(want) + " heights (" + std::to_string(columns) + " columns x " +
               std::to_string(rows) + " rows), found " + std::to_string(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (!std::isfinite(heights[i])) return "height " + std::to_string(i) + " is not a number";
    return {};
}

void TerrainCollider::onEnable() {
    if (auto* p = world().physics()) p->attach(*this);
}
void TerrainCollider::onDisable() {
    if (auto* p = world().physics()) p->detach(*this);
}

void TerrainCollider::describe(ClassBuilder<TerrainCollider>& c) {
    c.field("columns", &TerrainCollider::columns)
        .field("rows", &TerrainCollider::rows)
        .field("cellSize", &TerrainCollider::cellSize)
        .field("heights", &TerrainCollider::heights);
}
REGISTER_CLASS(TerrainCollider)

}  // namespace engine
