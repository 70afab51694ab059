#include "ads/AdsCalling.h"

#include "engine/scene/Describe.h"

namespace game {

void AdsCalling::describe(engine::ClassBuilder<AdsCalling>& c) {
    c.staticField("forMenu", &AdsCalling::forMenu, false);
}
REGISTER_CLASS(AdsCalling)

}  // namespace game
