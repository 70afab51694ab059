/*
 * Steps through the variants in t and shows one at a time. The two change methods move the shared
 * index c, wrap it and leave the showing to showOnlyVariant.
 */
#include "menus/CarSelection.h"

#include <string>

#include "engine/scene/Describe.h"

namespace game {

namespace {
// Stepping back from the first variant lands on the third, however many there are.
constexpr int kVariantBeforeFirst = 2;
}  // namespace

void CarSelection::onStart() {
    // c is static, so a later start shows the variant chosen before.
    t[c]->setActive(true);
}

void CarSelection::update() {
    log(std::to_string(c));
}

void CarSelection::changecolor() {
    ++c;
    if (c > t.size() - 1) c = 0;
    showOnlyVariant();
}

void CarSelection::changecolor1() {
    --c;
    if (c < 0) c = kVariantBeforeFirst;
    showOnlyVariant();
}

void CarSelection::showOnlyVariant() {
    log(std::to_string(c) + "cuurent index");
    // Hiding all of them first means the previous index need not be known.
    for (auto& variant : t) variant->setActive(false);
    t[c]->setActive(true);
}

void CarSelection::describe(engine::ClassBuilder<CarSelection>& c) {
    c.staticField("c", &CarSelection::c, 0);
    c.field("m", &CarSelection::m).field("t", &CarSelection::t);
    c.op("changecolor", &CarSelection::changecolor).op("changecolor1", &CarSelection::changecolor1);
}
REGISTER_CLASS(CarSelection)

}  // namespace game
