#include "props/Camtwo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Describe.h"

namespace game {

void Camtwo::Next() {
    switch (a) {
        case 0:
            a = 1;
            prevbtn->setActive(true);
            break;
        case 1:
            a = 2;
            break;
        case 2:
            a = 0;
            prevbtn->setActive(false);
            break;
        default:
            break;
    }
}

void Camtwo::Previo() {
    // Below view 0 no view would be chosen and Next could never bring one back
    // for the rest of the run; the first view is as far back as it goes.
    if (a <= 0) {
        prevbtn->setActive(false);
        return;
    }
    if (a == 1) prevbtn->setActive(false);
    a -= 1;
}

void Camtwo::update() {
    if (a >= 0 && a <= 2) currentView = views[a];
    // Only for the frame the key goes down: the next frame picks views[a] again.
    if (keyDown(engine::Key::Alpha5)) currentView = views[4];
}

float Camtwo::approachAngle(float c, float g, float t) {
    float d = (g - c) - 360.0f * std::floor((g - c) / 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return c + d * t;
}

void Camtwo::lateUpdate() {
    if (!currentView) return;  // no view chosen yet
    const float t = std::clamp(deltaTime() * transitionSpeed, 0.0f, 1.0f);
    const engine::Vec3 p = object().position();
    object().setPosition(p + (currentView->position() - p) * t);

    const engine::Vec3 c = object().eulerAngles();
    const engine::Vec3 g = currentView->eulerAngles();
    object().setEulerAngles(
        {approachAngle(c.x, g.x, t), approachAngle(c.y, g.y, t), approachAngle(c.z, g.z, t)});
}

void Camtwo::describe(engine::ClassBuilder<Camtwo>& c) {
    c.field("views", &Camtwo::views)
        .field("transitionSpeed", &Camtwo::transitionSpeed)
        .field("currentView", &Camtwo::currentView)
        .field("prevbtn", &Camtwo::prevbtn);
    c.op("Next", &Camtwo::Next).op("Previo", &Camtwo::Previo);
    c.staticField("a", &Camtwo::a, 0);
}
REGISTER_CLASS(Camtwo)

}  // namespace game
