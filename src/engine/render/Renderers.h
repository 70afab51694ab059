#pragma once

// What the front end draws. Headless runs keep these as plain data.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Assets.h"

namespace engine {

template <class T>
class ClassBuilder;

enum class Shape : int { Box = 0, Cylinder = 1, Sphere = 2, Plane = 3, Capsule = 4 };

// A primitive mesh in the object's local space, coloured by a shared material.
class MeshRenderer final : public Component {
  public:
    Shape shape = Shape::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    Ref<Material> material;
    bool castShadow = true;
    static void describe(ClassBuilder<MeshRenderer>& c);
};

// A flat marker facing up (the finish line), drawn while enabled.
class SpriteRenderer final : public Component {
  public:
    Vec3 size{4.0f, 1.0f, 0.0f};
    Color color{1.0f, 1.0f, 1.0f, 0.8f};
    static void describe(ClassBuilder<SpriteRenderer>& c);
};

// The view drawn is the highest-depth active, enabled camera.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    int depth = 0;
    static void describe(ClassBuilder<Camera>& c);
};

}  // namespace engine
