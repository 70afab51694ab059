#include "engine/ui/FadeAway.h"

#include <algorithm>

#include "engine/scene/Describe.h"
#include "engine/ui/Widgets.h"

namespace engine {

void FadeAway::onEnable() {
    shown_ = 0.0f;
    done_ = false;
    alphas_.clear();
    for (Widget* w : object().getComponentsInChildren<Widget>(true)) alphas_.emplace_back(w, w->color.a);
}

void FadeAway::onDisable() {
    // Shown again whole the next time.
    fade(1.0f);
}

void FadeAway::fade(float opacity) {
    for (auto& [widget, alpha] : alphas_) widget->color.a = alpha * opacity;
}

void FadeAway::update() {
    if (done_) return;
    shown_ += deltaTime();
    const float left = seconds - shown_;
    fade(fadeSeconds > 0.0f ? std::clamp(left / fadeSeconds, 0.0f, 1.0f) : 1.0f);
    if (left > 0.0f) return;
    done_ = true;
    // A binding may hide this card, and so run onDisable: the list is copied first.
    const std::vector<Binding> calls = onDone;
    for (const Binding& b : calls) b.invoke();
}

void FadeAway::describe(ClassBuilder<FadeAway>& c) {
    c.field("seconds", &FadeAway::seconds)
        .field("fadeSeconds", &FadeAway::fadeSeconds)
        .field("onDone", &FadeAway::onDone);
}
REGISTER_CLASS(FadeAway)

}  // namespace engine
