/*
 * Chooses where each picture is taken from. Input selects a view and turns the free look, update()
 * eases the position of the gliding views, and view() then picks the newest active override, the
 * scene's own camera or the chosen driving view. view() also records the position it drew, which
 * setView() uses as the start of a glide. The cached pointers belong to one scene, so the public
 * calls that use them run forgetOldScene() first.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/FollowCamera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"

namespace engine {
namespace {

// Indexes into kViews, so they must follow its order.
constexpr std::size_t kFollow = 0, kChase = 1, kDriver = 2, kFreeLook = 3;
// The chase view is the follow camera's, this much farther back and higher up.
constexpr float kChaseFarther = 1.6f, kChaseHigher = 1.5f;
// The free look stays above the road and short of looking straight down.
constexpr float kLowestElevation = 3.0f, kHighestElevation = 80.0f;
// The driver looks a little down, so the front of the vehicle is in the picture.
constexpr float kDriverPitch = 6.0f;
// Inside the cab everything is close: a nearer near plane keeps the windscreen.
constexpr float kDriverNearPlane = 0.1f;

// The views whose position lives in `glide_` and is eased by update(); the others are placed
// afresh in view().
bool glides(std::size_t view) {
    return view == kChase || view == kFreeLook;
}

CameraView viewFrom(const SceneObject& o, const Camera* settings) {
    CameraView v;
    v.position = o.position();
    v.rotation = o.rotation();
    if (settings) {
        v.fieldOfView = settings->fieldOfView;
        v.nearPlane = settings->nearPlane;
        v.farPlane = settings->farPlane;
    }
    return v;
}

// The deepest camera on `o` or below it; the driving camera is still the
// driving camera while a cut has it switched off.
const Camera* cameraUnder(const SceneObject& o, bool includeInactive = false) {
    const Camera* best = nullptr;
    for (const Camera* c : o.getComponentsInChildren<Camera>(includeInactive))
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Quat lookingAt(const Vec3& from, const Vec3& at, const Quat& otherwise) {
    const Vec3 look = at - from;
    // Within a millimetre there is no usable direction, so the caller's rotation stands.
    if (glm::dot(look, look) <= 1e-6f) return otherwise;
    const float yaw = glm::degrees(std::atan2(look.x, look.z));
    // Positive pitch looks down: a camera 3 above and 4 away from its subject gets about 36.9
    // degrees.
    const float pitch = glm::degrees(std::atan2(-look.y, std::sqrt(look.x * look.x + look.z * look.z)));
    return quatFromEuler({pitch, yaw, 0.0f});
}

// Behind the target along the ground, whatever way it leans.
Vec3 behind(const SceneObject& target) {
    Vec3 back = -target.forward();
    back.y = 0.0f;
    // A target pointing straight up or down has no heading on the ground, so world -z stands in
    // and normalize() never sees a zero vector.
    return glm::dot(back, back) > 1e-6f ? glm::normalize(back) : Vec3(0.0f, 0.0f, -1.0f);
}

}  // namespace

const Camera* deepestCamera(const Scene& scene) {
    const Camera* best = nullptr;
    for (const Camera* c : scene.componentsOf<Camera>())
        if (c->object().activeInHierarchy() && c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

void CameraRig::cycleView() {
    setView(kViews[(view_ + 1) % kViews.size()]);
}

bool CameraRig::setView(std::string_view name) {
    const auto it = std::find(kViews.begin(), kViews.end(), name);
    if (it == kViews.end()) return false;
    view_ = static_cast<std::size_t>(it - kViews.begin());
    // A gliding view sets off from the picture on screen, not from where it was last time.
    forgetOldScene();
    // Read only after forgetOldScene(), which drops a position from an earlier scene. When it is
    // empty, update() starts the glide at the wanted spot.
    glide_ = glides(view_) ? lastDrawn_ : std::nullopt;
    if (view_ == kFreeLook) yaw_ = pitch_ = 0.0f;
    return true;
}

void CameraRig::look(float dx, float dy) {
    if (view_ != kFreeLook) return;
    yaw_ = std::fmod(yaw_ + dx, 360.0f);
    pitch_ += dy;
    // Kept to what the view can show, so that turning back answers at once.
    forgetOldScene();
    if (follow_) {
        // `pitch_` is an offset from the follow camera's own elevation. With height 3 and distance
        // 6 the base is about 26.6 degrees, so the offset may run from -23.6 to 53.4.
        const float base = glm::degrees(std::atan2(follow_->height, follow_->distance));
        pitch_ = std::clamp(pitch_, kLowestElevation - base, kHighestElevation - base);
    }
}

int CameraRig::pushOverride(const SceneObject& camera, const SceneObject* keepInSight) {
    forgetOldScene();
    // Only pointers are kept, so both objects must live until the override is popped or the scene
    // changes. Ids keep counting across scenes, so popping an id from an earlier scene removes
    // nothing.
    overrides_.push_back({++nextId_, &camera, keepInSight, false});
    return nextId_;
}

void CameraRig::popOverride(int id) {
    std::erase_if(overrides_, [id](const Override& o) { return o.id == id; });
}

bool CameraRig::overridden() {
    forgetOldScene();
    if (!world_.hasScene()) return false;
    // A scene camera may have been switched on or off since the last picture, so the cuts are
    // brought up to date before asking.
    syncSceneCuts(world_.scene(), driving(world_.scene()));
    return topOverride() != nullptr;
}

bool CameraRig::hasDrivingViews() {
    forgetOldScene();
    return world_.hasScene() && driving(world_.scene()).camera != nullptr;
}

void CameraRig::forgetOldScene() {
    // The chosen view and the free look's angles are not reset below, so they carry over into the
    // next scene.
    if (world_.scenesStarted() == scene_) return;
    // Everything held below points into the scene that went.
    scene_ = world_.scenesStarted();
    overrides_.clear();
    follow_ = nullptr;
    glide_.reset();
    lastDrawn_.reset();
    measured_ = nullptr;
}

CameraRig::Driving CameraRig::driving(const Scene& scene) {
    auto usable = [](const FollowCamera* f) {
        return f->isActiveAndEnabled() && f->target && f->target->activeInHierarchy();
    };
    // The cached camera is kept while usable, even if another follow camera comes on; the search
    // in scene order runs only once it drops out.
    if (follow_ && !usable(follow_)) follow_ = nullptr;
    if (!follow_) {
        for (const auto& o : scene.objects()) {
            if (!o->activeInHierarchy()) continue;
            if (const FollowCamera* f = o->getComponent<FollowCamera>(); f && usable(f)) {
                follow_ = f;
                break;
            }
        }
    }
    if (!follow_) return {};
    return {follow_, follow_->target.get(), cameraUnder(follow_->object(), true)};
}

const Camera* CameraRig::syncSceneCuts(const Scene& scene, const Driving& d) {
    const Camera* base = deepestCamera(scene);
    const SceneObject* cut = base && d.camera && base != d.camera ? &base->object() : nullptr;
    // Ended cuts go first, and a continuing one is not added again. It so keeps its place in the
    // list, and an override pushed after it stays on top.
    std::erase_if(overrides_, [cut](const Override& o) { return o.fromScene && o.camera != cut; });
    if (cut && std::none_of(overrides_.begin(), overrides_.end(),
                            [cut](const Override& o) { return o.fromScene && o.camera == cut; }))
        overrides_.push_back({++nextId_, cut, nullptr, true});
    return base;
}

const CameraRig::Override* CameraRig::topOverride() const {
    // Newest first. An inactive camera is passed over but not removed, so its override takes
    // effect again when the object is switched back on.
    for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it)
        if (it->camera->activeInHierarchy()) return &*it;
    return nullptr;
}

Vec3 CameraRig::focusOf(const SceneObject& target) const {
    return target.position() + kUp;
}

Vec3 CameraRig::clearLine(const Vec3& focus, const Vec3& wanted) const {
    const PhysicsSystem* physics = world_.physics();
    if (!physics) return wanted;
    // The fraction of the way the ball travels before it touches something: 0.4 on a 10 m line
    // puts the camera 4 m from the focus.
    const float f = physics->castSphere(focus, wanted, kClearance);
    // Untouched when clear: the follow view is the follow camera's pose to the bit.
    return f >= 1.0f ? wanted : focus + (wanted - focus) * std::max(f, 0.0f);
}

Vec3 CameraRig::chaseSpot(const Driving& d) const {
    // A follow camera at distance 6 and height 2 gives a chase spot 9.6 back and 3 up.
    return d.target->position() + behind(*d.target) * (d.follow->distance * kChaseFarther) +
           kUp * (d.follow->height * kChaseHigher);
}

Vec3 CameraRig::orbitSpot(const Driving& d) const {
    // Distance and height become a radius and an angle, so turning keeps the camera equally far
    // away. For 4 and 3 the radius is 5 at about 36.9 degrees; with no look input that gives 4
    // back and 3 up again.
    const float reach = std::hypot(d.follow->distance, d.follow->height);
    const float base = glm::degrees(std::atan2(d.follow->height, d.follow->distance));
    const float elevation = glm::radians(std::clamp(base + pitch_, kLowestElevation, kHighestElevation));
    const Vec3 around = angleAxis(yaw_, kUp) * behind(*d.target);
    return d.target->position() + around * (reach * std::cos(elevation)) +
           kUp * (reach * std::sin(elevation));
}

CameraView CameraRig::driverView(const Driving& d) {
    const SceneObject& car = *d.target;
    // Measured once per target, in the target's own frame, so driving and turning do not make the
    // box stale.
    if (measured_ != &car) {
        measured_ = &car;
        bool any = false;
        const auto measure = [&](const auto* m) {
            if (!m->enabled()) return;
            // The bits of `corner` choose the signs: 5 is +x, -y, +z. All eight are needed, since
            // a part turned relative to the vehicle can reach farthest with any of them.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 half = m->size * 0.5f;
                const Vec3 local =
                    m->center + Vec3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                     (corner & 4) ? half.z : -half.z);
                const Vec3 p = car.inverseTransformPoint(m->object().transformPoint(local));
                // The first corner replaces the bounds outright, so nothing of the previously
                // measured vehicle remains in them.
                lo_ = any ? glm::min(lo_, p) : p;
                hi_ = any ? glm::max(hi_, p) : p;
                any = true;
            }
        };
        for (const MeshRenderer* m : car.getComponentsInChildren<MeshRenderer>()) measure(m);
        // A model's box is its extent as the scene gives it.
        for (const ModelRenderer* m : car.getComponentsInChildren<ModelRenderer>()) measure(m);
        // Nothing drawn to measure: a car-sized guess.
        if (!any) {
            lo_ = {-1.0f, 0.0f, -2.0f};
            hi_ = {1.0f, 1.5f, 2.0f};
        }
    }
    // For the guessed box the size is 2 x 1.5 x 4, which puts the seat at (-0.44, 1.17, 1.0).
    const Vec3 size = hi_ - lo_;
    // The driver sits on the left, high in the cab, a quarter of the length from the front.
    const Vec3 seat{lo_.x + 0.28f * size.x, lo_.y + 0.78f * size.y, hi_.z - 0.25f * size.z};
    CameraView v = viewFrom(car, d.camera);
    v.position = clearLine(focusOf(car), car.transformPoint(seat));
    v.rotation = car.rotation() * angleAxis(kDriverPitch, kRight);
    v.nearPlane = std::min(v.nearPlane, kDriverNearPlane);
    return v;
}

void CameraRig::update() {
    forgetOldScene();
    if (!glides(view_) || !world_.hasScene()) return;
    const Driving d = driving(world_.scene());
    if (!d.target) {
        glide_.reset();
        return;
    }
    const Vec3 spot = view_ == kChase ? chaseSpot(d) : orbitSpot(d);
    const float dt = world_.deltaTime();
    // The exponential makes the glide independent of frame rate: two half-length frames cover as
    // much as one whole one. Smoothing 5 over 0.1 s closes about 39% of the gap; zero or less
    // jumps straight there.
    const float t = d.follow->smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-d.follow->smoothing * dt);
    glide_ = glide_ ? *glide_ + (spot - *glide_) * t : spot;
}

std::optional<CameraView> CameraRig::view(const Scene& scene) {
    forgetOldScene();
    const Driving d = driving(scene);
    // Must run before topOverride(), which would otherwise miss a cut that began this frame or
    // still find one that ended.
    const Camera* base = syncSceneCuts(scene, d);
    std::optional<CameraView> v;
    if (const Override* o = topOverride()) {
        const Camera* own = cameraUnder(*o->camera);
        // An override object with no active camera of its own borrows the lens settings of the
        // scene's deepest camera, or the CameraView defaults if there is none.
        v = viewFrom(*o->camera, own ? own : base);
        if (o->keepInSight) v->position = clearLine(focusOf(*o->keepInSight), v->position);
    } else if (!d.camera || base != d.camera) {
        // A scene camera that outranks the driving camera is already an override by now, so this
        // serves scenes without a driving camera. With no active camera at all the result stays
        // empty.
        if (base) v = viewFrom(base->object(), base);
    } else if (view_ == kFollow) {
        v = viewFrom(d.camera->object(), d.camera);
        v->position = clearLine(focusOf(*d.target), v->position);
    } else if (view_ == kDriver) {
        v = driverView(d);
    } else {
        const Vec3 focus = focusOf(*d.target);
        v = viewFrom(d.camera->object(), d.camera);
        // `glide_` is empty until update() has run in a new scene, so the wanted spot is used
        // directly. Only the drawn position is pulled in by obstacles; the glide itself is not
        // disturbed.
        v->position = clearLine(focus, glide_ ? *glide_ : (view_ == kChase ? chaseSpot(d) : orbitSpot(d)));
        // Aimed after the position is settled, because pulling the camera in changes the angle to
        // the focus.
        v->rotation = lookingAt(v->position, focus, v->rotation);
    }
    if (v) lastDrawn_ = v->position;
    return v;
}

void applyCameraInput(CameraRig& rig, bool cameraPressed, float lookX, float lookY) {
    // The view changes before the look is applied: entering the free look zeroes its angles, and
    // this frame's input then counts from there.
    if (cameraPressed && rig.hasDrivingViews()) rig.cycleView();
    rig.look(lookX, lookY);
}

}  // namespace engine
