#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// The free-drive countdown: whole seconds down from the authored time, shown
// as minutes and seconds; one second past zero the run is lost.
class Coundowntimer : public engine::Behaviour {
  public:
    static inline bool complete = false;

    int totaltime = 0;
    engine::Ref<engine::SceneObject> over;
    engine::Ref<engine::Text> minustes;
    engine::Ref<engine::Text> seconds;

    void onStart() override;

    engine::Sequence countdown();

    // At least two digits, zero-padded, minus sign first: 5 -> "05", -1 -> "-01", 120 -> "120".
    static std::string twoDigits(int v);

    static void describe(engine::ClassBuilder<Coundowntimer>& c);

  private:
    void timeOutTest();
};

}  // namespace game
