#pragma once

// UI widgets in the 1280x720 virtual canvas. A widget's rect is its centre and
// size in canvas pixels (x right, y down), relative to the nearest ancestor
// widget's centre, or to the canvas's top-left corner at the root.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Binding.h"

namespace engine {

template <class T>
class ClassBuilder;

class Widget : public Component {
  public:
    Vec3 rect{0.0f};                   // x, y of the centre; z unused
    Vec3 extent{100.0f, 40.0f, 0.0f};  // width, height
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class Text final : public Widget {
  public:
    std::string text;
    float fontSize = 28.0f;
    void setText(std::string value) { text = std::move(value); }
    static void describe(ClassBuilder<Text>& c);
};

class Image : public Widget {
  public:
    static void describe(ClassBuilder<Image>& c);
};

// A button calls its bindings when clicked, if it is interactable and its
// object active.
class Button : public Widget {
  public:
    bool interactable = true;
    std::vector<Binding> onClick;
    std::string label;

    // False when the click did nothing (inactive, disabled or not interactable).
    bool click();
    static void describe(ClassBuilder<Button>& c);
};

}  // namespace engine
