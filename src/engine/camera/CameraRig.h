#pragma once

// The one answer to "where is the picture taken from". The scenes place their
// cameras as they always have; the rig only reads them. Around the vehicle a
// scene's follow camera follows, the player picks one of the named driving
// views; the game's own cuts (another scene camera switched on, a scripted
// shot) take over while they run and hand the chosen view back when they end.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class FollowCamera;
class Scene;
class SceneObject;
class World;

// The highest-depth camera that is enabled on an active object; the first in
// scene order among equals. nullptr when there is none.
const Camera* deepestCamera(const Scene& scene);

struct CameraView {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

class CameraRig {
  public:
    // In the order the camera action steps through them; the first is the default.
    static constexpr std::array<std::string_view, 4> kViews = {"follow", "chase", "driver", "free look"};
    // The ball the clear-line test moves: about the near plane's reach, so the
    // picture never starts inside a wall.
    static constexpr float kClearance = 0.35f;

    explicit CameraRig(World& world) : world_(world) {}
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    void cycleView();
    // False, changing nothing, for a name that is not one of kViews.
    bool setView(std::string_view name);
    std::string_view currentView() const { return kViews[view_]; }
    // The look axes of one frame, in degrees: x turns the free look around the
    // vehicle, y raises it. The other views ignore them.
    void look(float dx, float dy);

    // A cut of the game's own: `camera` is drawn as the game places it while the
    // override is the newest one whose camera is active. With `keepInSight`, the
    // camera is pulled in towards that object when something solid is between.
    // Overrides end with their scene.
    int pushOverride(const SceneObject& camera, const SceneObject* keepInSight = nullptr);
    void popOverride(int id);
    // True while a cut of the game's own is what is drawn.
    bool overridden();

    // True when the scene has a vehicle to view (a follow camera with a target).
    bool hasDrivingViews();

    // After each frame's work: the views that glide move on.
    void update();
    // What to draw of `scene`, now. Nothing when the scene has no camera.
    std::optional<CameraView> view(const Scene& scene);

  private:
    struct Override {
        int id = 0;
        const SceneObject* camera = nullptr;
        const SceneObject* keepInSight = nullptr;
        bool fromScene = false;  // a camera of the scene cutting in, noticed by the rig itself
    };
    // The driving camera and what it follows, found afresh when the cached one goes.
    struct Driving {
        const FollowCamera* follow = nullptr;
        const SceneObject* target = nullptr;
        const Camera* camera = nullptr;  // under the follow camera's object
    };

    void forgetOldScene();
    Driving driving(const Scene& scene);
    // Notices scene cameras cutting in over the driving camera and going again.
    const Camera* syncSceneCuts(const Scene& scene, const Driving& d);
    const Override* topOverride() const;
    Vec3 focusOf(const SceneObject& target) const;
    // `wanted` moved towards `focus` until a ball of kClearance fits there.
    Vec3 clearLine(const Vec3& focus, const Vec3& wanted) const;
    // Where the gliding views want to be this frame.
    Vec3 chaseSpot(const Driving& d) const;
    Vec3 orbitSpot(const Driving& d) const;
    CameraView driverView(const Driving& d);

    World& world_;
    std::uint64_t scene_ = 0;  // the world's scene count the state below belongs to
    std::size_t view_ = 0;
    float yaw_ = 0.0f, pitch_ = 0.0f;  // free look, from behind the vehicle
    std::vector<Override> overrides_;
    int nextId_ = 0;
    const FollowCamera* follow_ = nullptr;
    // The gliding views' own place, and the last picture's, to glide from.
    std::optional<Vec3> glide_;
    std::optional<Vec3> lastDrawn_;
    // The vehicle's bounds in its own frame, for the driver's seat.
    const SceneObject* measured_ = nullptr;
    Vec3 lo_{0.0f}, hi_{0.0f};
};

// The camera action cycles the views where there is a vehicle to view (a
// scene without one keeps its own camera work); the look axes go to the free look.
void applyCameraInput(CameraRig& rig, bool cameraPressed, float lookX, float lookY);

}  // namespace engine
