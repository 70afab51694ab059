/*
 * Loads a small scene from JSON in which four buttons are bound to the switch on one panel, then
 * clicks them in turn and looks at the panel's child after each click. The panel starts inactive,
 * so the bindings must reach a component on an inactive object. All clicks share one world, so
 * each expected state builds on the ones before it.
 */
#include <gtest/gtest.h>

#include "engine/ui/ObjectSwitch.h"
#include "engine/ui/Widgets.h"
#include "support/TestWorld.h"

namespace {

// Buttons switch panels through data: a binding to the panel's switch.
TEST(ObjectSwitch, ButtonsShowAndHidePanels) {
    testing_support::TestWorld w;
    std::string error;
    ASSERT_TRUE(w.loadJson(R"({"objects": [
      {"id": "panel", "name": "Panel", "active": false, "components": [{"type": "ObjectSwitch"}],
       "children": [{"name": "Child"}]},
      {"id": "b", "name": "Buttons", "children": [
        {"name": "Show", "components": [{"type": "Button", "onClick": [{"target": "panel", "class": "ObjectSwitch", "op": "activate"}]}]},
        {"name": "Hide", "components": [{"type": "Button", "onClick": [{"target": "panel", "class": "ObjectSwitch", "op": "deactivate"}]}]},
        {"name": "Toggle", "components": [{"type": "Button", "onClick": [{"target": "panel", "class": "ObjectSwitch", "op": "toggle"}]}]},
        {"name": "Set", "components": [{"type": "Button", "onClick": [{"target": "panel", "class": "ObjectSwitch", "op": "setActive", "arg": true}]}]}
      ]}]})",
                           &error))
        << error;
    w.start();
    auto click = [&](const char* name) {
        w.scene().find(std::string("Buttons/") + name)->getComponent<engine::Button>()->click();
    };
    // The child's own flag is not touched by a button; its activeInHierarchy changes only through
    // the parent.
    engine::SceneObject& child = *w.scene().find("Panel/Child");
    // The second Show proves that activating twice does not toggle.
    const struct {
        const char* button;
        bool after;
    } steps[] = {{"Show", true},   {"Show", true},    {"Hide", false},
                 {"Toggle", true}, {"Toggle", false}, {"Set", true}};
    for (const auto& s : steps) {
        click(s.button);
        EXPECT_EQ(child.activeInHierarchy(), s.after) << s.button;
    }
}

}  // namespace
