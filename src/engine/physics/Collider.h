#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class ClassBuilder;
class Rigidbody;

// A box volume on an object: centre and size in the object's local space,
// scaled with the object. Several may sit on one object. A trigger reports
// overlaps instead of colliding. A body on the object or an ancestor owns it
// (the nearest one); without one it is static level geometry, which stays where
// it was when it came to life (static triggers follow their object).
// The physics reads centre, size and isTrigger when the collider comes to life;
// after that, tell it of a change with world().physics()->changed(collider).
class BoxCollider final : public Component {
  public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    bool isTrigger = false;

    // The body that owns this collider: on this object or the nearest ancestor; nullptr if static.
    Rigidbody* attachedBody() const;

    static void describe(ClassBuilder<BoxCollider>& c);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
