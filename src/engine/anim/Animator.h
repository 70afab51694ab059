#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ClassBuilder;
class SceneObject;

// One motion an animation controller drives: while `param` is true, `target`
// eases toward the local pose (position, Euler rotation) given here, and back
// to where it started when false. No target means the controller's own object.
struct AnimatorMotion {
    std::string param;
    Ref<SceneObject> target;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};
    float seconds = 0.5f;
};

// An animation controller: named boolean parameters that drive the motions
// the scene sets up. Disabled, it holds every pose where it is.
class Animator : public Component {
  public:
    std::vector<AnimatorMotion> motions;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // When the parameter was last set, in the world's order of events (0: never);
    // shows the order in which a behaviour set several parameters in one frame.
    std::uint64_t lastSet(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& parameters() const { return params_; }

    static void describe(ClassBuilder<Animator>& c);
    UpdatePhase updatePhase() const override { return UpdatePhase::Engine; }
    void onStart() override;
    void update() override;

  private:
    struct Rest {
        Vec3 position;
        Quat rotation;
        float t = 0.0f;  // 0 at rest, 1 at the motion's pose
    };
    std::map<std::string, bool, std::less<>> params_;
    std::map<std::string, std::uint64_t, std::less<>> setOrder_;
    std::vector<Rest> rest_;
};

}  // namespace engine
