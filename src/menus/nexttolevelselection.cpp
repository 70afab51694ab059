#include "menus/nexttolevelselection.h"

#include "engine/scene/Describe.h"

namespace game {

void nexttolevelselection::describe(engine::ClassBuilder<nexttolevelselection>& c) {
    c.staticField("levelnum", &nexttolevelselection::levelnum, 0);
}
REGISTER_CLASS(nexttolevelselection)

}  // namespace game
