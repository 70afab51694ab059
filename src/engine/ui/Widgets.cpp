/*
 * Registers the widgets' fields and operations by name for scene data, and runs a button's
 * bindings when it is clicked.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/Describe.h"

namespace engine {

// T is the concrete widget, so the members inherited from Widget are registered on each class's
// own builder.
template <class T>
static void describeWidget(ClassBuilder<T>& c) {
    c.field("rect", &T::rect).field("extent", &T::extent).field("color", &T::color);
}

void Text::describe(ClassBuilder<Text>& c) {
    describeWidget(c);
    c.field("text", &Text::text).field("fontSize", &Text::fontSize).op("setText", &Text::setText);
}
REGISTER_CLASS(Text)

void Image::describe(ClassBuilder<Image>& c) {
    describeWidget(c);
}
REGISTER_CLASS(Image)

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // A binding may load a scene or deactivate this button; the list is copied first.
    const std::vector<Binding> calls = onClick;
    // The bindings run in list order. An empty list still returns true, since the click was
    // accepted.
    for (const Binding& b : calls) b.invoke();
    return true;
}

void Button::describe(ClassBuilder<Button>& c) {
    describeWidget(c);
    c.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("label", &Button::label);
}
REGISTER_CLASS(Button)

}  // namespace engine
