#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class ClassBuilder;

// Static ground for off-road levels: a grid of heights, `columns` along the
// object's X and `rows` along its Z, `cellSize` apart, from the object's origin.
// Vehicles drive on it; it is never a trigger and never pairs with one.
class TerrainCollider : public Component {
  public:
    int columns = 0;
    int rows = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;  // row after row: heights[row * columns + column]

    // Empty when the grid can be built; otherwise what is wrong with it.
    std::string problem() const;

    static void describe(ClassBuilder<TerrainCollider>& c);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
