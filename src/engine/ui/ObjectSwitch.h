#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class ClassBuilder;

// Lets a button show or hide the object this sits on (a panel, an overlay):
// the screens switch panels by data, with no behaviour of their own.
class ObjectSwitch : public Component {
  public:
    void activate();
    void deactivate();
    void setActive(bool active);
    void toggle();

    static void describe(ClassBuilder<ObjectSwitch>& c);
};

}  // namespace engine
