/*
 * Cycles a control number through 1, 2 and 3, starting again at 1 whenever the behaviour starts.
 */
#include "menus/Control_change.h"

#include <string>

#include "engine/scene/Describe.h"

namespace game {

namespace {
constexpr int kControlModes = 3;
}

void Control_change::onStart() {
    controlnum = 1;
}

void Control_change::changeControl() {
    log(std::to_string(controlnum));
    ++controlnum;
    // Wraps past the last mode: 3 steps to 4 and becomes 1.
    if (controlnum == kControlModes + 1) controlnum = 1;
}

void Control_change::describe(engine::ClassBuilder<Control_change>& c) {
    c.field("controlnum", &Control_change::controlnum);
    c.op("changeControl", &Control_change::changeControl);
}
REGISTER_CLASS(Control_change)

}  // namespace game
