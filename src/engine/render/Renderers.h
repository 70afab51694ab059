#pragma once

// What the front end draws. Headless runs keep these as plain data.
#include <string>
#include <vector>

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

// A model from a file, or one named node of it with everything under it. The
// node's origin sits at the object's origin, turned by `turn` (Euler degrees);
// pieces of the model's "Paint" material are drawn in `material`. `center` and
// `size` are the model's box in the object's space: the placeholder drawn when
// the file cannot be shown, and what is measured where the model's extent
// matters. With `wheel` at 0 or more the node follows that wheel of the
// vehicle it belongs to, rolling and steering with it.
// The lamps of a vehicle that are on this frame, as the game switches them;
// the brake lamps follow the vehicle's own pedals instead.
struct Lamps {
    bool head = false;
    bool indicatorLeft = false;  // lit in its blink
    bool indicatorRight = false;
    // A traffic light's, as its cycle shows them.
    bool red = false;
    bool amber = false;
    bool green = false;
    friend bool operator==(const Lamps&, const Lamps&) = default;
};

class ModelRenderer final : public Component {
  public:
    std::string model;  // relative to the asset folder
    std::string node;   // empty: the whole model
    Ref<Material> material;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    Vec3 turn{0.0f};
    int wheel = -1;
    bool castShadow = true;
    // At the lowest quality, further than this (metres) from the camera the
    // model is drawn as its box in the colour of its largest surface: a block of
    // flats far off is a box to the eye, at a fraction of the drawing. 0: never.
    float boxBeyond = 0.0f;
    // Set by the game each frame; no part of the scene's data.
    Lamps lamps;

    // What awake() found: none when the file or the node cannot be shown.
    const Model* loaded() const { return loaded_; }
    const std::vector<int>& nodes() const { return nodes_; }
    // Moves a piece of node `n` from the model's space into the node's own,
    // the space the object draws it in.
    const glm::mat4& fromModel() const { return fromModel_; }

    static void describe(ClassBuilder<ModelRenderer>& c);
    void preload() override;
    void awake() override;

  private:
    const Model* loaded_ = nullptr;
    std::vector<int> nodes_;
    glm::mat4 fromModel_{1.0f};
};

// A flat marker facing up (the finish line), drawn while enabled.
class SpriteRenderer final : public Component {
  public:
    Vec3 size{4.0f, 1.0f, 0.0f};
    Color color{1.0f, 1.0f, 1.0f, 0.8f};
    static void describe(ClassBuilder<SpriteRenderer>& c);
};

// The view drawn is the highest-depth active, enabled camera.
class Camera final : public Component {
  public:
    float fieldOfView = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    int depth = 0;
    static void describe(ClassBuilder<Camera>& c);
};

}  // namespace engine
