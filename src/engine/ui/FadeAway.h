#pragma once

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Binding.h"

namespace engine {

template <class T>
class ClassBuilder;
class Widget;

// A card that goes by itself and asks for nothing: each time its object
// becomes active it stays `seconds` of game time, its widgets (its own and
// those under it) fading out over the last `fadeSeconds`, and then it calls
// its bindings, which hide it. A paused game holds it where it is.
class FadeAway : public Behaviour {
  public:
    float seconds = 2.0f;
    float fadeSeconds = 0.5f;
    std::vector<Binding> onDone;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void describe(ClassBuilder<FadeAway>& c);

  private:
    void fade(float opacity);

    float shown_ = 0.0f;
    bool done_ = false;
    // Every widget of the card with the alpha it was given.
    std::vector<std::pair<Widget*, float>> alphas_;
};

}  // namespace engine
