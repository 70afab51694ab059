/*
 * Connects a behaviour to the world's scheduler and services. A started sequence is entered in the
 * behaviour's own linked list, threaded through the coroutine promises, and runs its first step
 * inside start(). Deactivation empties that list and marks the promises cancelled, leaving their
 * frames to the scheduler. Named starts and delayed calls look the name up in the class info and
 * throw GameError when it is unknown; the remaining methods forward to the world or the scene.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace engine {

Behaviour::~Behaviour() {
    // Only reached after the scheduler has destroyed every frame (scene unload);
    // anything still linked is detached so it cannot reach a dead owner.
    while (sequences_) unlink(*sequences_);
}

// Pushes the promise at the head, so linking takes constant time and the newest sequence comes
// first. The list owns nothing.
void Behaviour::link(Sequence::promise_type& p) {
    p.owner = this;
    p.prev = nullptr;
    p.next = sequences_;
    if (sequences_) sequences_->prev = &p;
    sequences_ = &p;
}

void Behaviour::unlink(Sequence::promise_type& p) {
    // A promise without a predecessor is either the head or not linked at all. Testing for the
    // head makes a second unlink harmless, as can follow when endSequences() has already detached
    // it.
    if (p.prev)
        p.prev->next = p.next;
    else if (sequences_ == &p)
        sequences_ = p.next;
    if (p.next) p.next->prev = p.prev;
    p.prev = p.next = nullptr;
    p.owner = nullptr;
}

void Behaviour::endSequences() {
    while (sequences_) {
        Sequence::promise_type& p = *sequences_;
        // Unlinking moves the head on, which is what ends this loop; the promise itself stays
        // valid because its frame is not freed here.
        unlink(p);
        p.cancelled = true;  // the scheduler frees it when it comes due; a running one ends at its next wait
    }
}

int Behaviour::runningSequences() const {
    int n = 0;
    for (auto* p = sequences_; p; p = p->next) ++n;
    return n;
}

void Behaviour::start(Sequence sequence) {
    // After release() the frame is this function's to deal with, so the refused start below has to
    // destroy it explicitly.
    Sequence::Handle h = sequence.release();
    if (!h) return;
    if (!object().activeInHierarchy()) {
        world().log().warning("a sequence of " + className() + " on '" + object().path() +
                              "' was not started: the object is inactive");
        h.destroy();
        return;
    }
    Sequence::promise_type& p = h.promise();
    // Order, due time and link must all be in place before the resume: the body runs inside that
    // call, and if it deactivates its own object, endSequences() can only cancel what is already
    // linked.
    p.order = world().nextOrder();
    p.dueNs = world().scheduler().stepTimeNs(world().timeNs());
    link(p);
    h.resume();  // the first step runs now; exceptions end the sequence in unhandled_exception
}

void Behaviour::startByName(std::string_view name) {
    // A component without class info is treated like one that lacks the name, so both end in the
    // same GameError.
    const SequenceInfo* s = classInfo() ? classInfo()->sequence(name) : nullptr;
    if (!s) throw GameError(className() + " has no sequence " + std::string(name));
    start(s->make(*this, Arg{}));
}

void Behaviour::startByName(std::string_view name, int arg) {
    const SequenceInfo* s = classInfo() ? classInfo()->sequence(name) : nullptr;
    if (!s) throw GameError(className() + " has no sequence " + std::string(name));
    Arg a;
    // The int is converted to the argument type the sequence declares, and a failed conversion
    // throws before any coroutine is made.
    if (!coerceArg(Arg{arg}, s->arg, a)) throw GameError("sequence " + std::string(name) + " takes no int");
    start(s->make(*this, a));
}

void Behaviour::invoke(std::string_view op, double seconds) {
    const OperationInfo* info = classInfo() ? classInfo()->operation(op) : nullptr;
    if (!info) throw GameError(className() + " has no operation " + std::string(op));
    // Rejected here, at the call, so the caller gets the error at once and not when the delay has
    // run out.
    if (info->arg != ArgType::None)
        throw GameError("a delayed call cannot pass an argument to " + std::string(op));
    World& w = world();
    // The order number comes from the same world counter that start() uses, so delayed calls and
    // sequences share one numbering.
    w.scheduler().callAfter(*this, *info, w.nextOrder(), w.scheduler().stepTimeNs(w.timeNs()),
                            World::toNs(seconds));
}

Preferences& Behaviour::prefs() const {
    return world().prefs();
}
void Behaviour::log(std::string_view line) const {
    world().log().write(line);
}
float Behaviour::deltaTime() const {
    return world().deltaTime();
}
float Behaviour::timeScale() const {
    return world().timeScale();
}
void Behaviour::setTimeScale(float scale) const {
    world().setTimeScale(scale);
}
float Behaviour::listenerVolume() const {
    return world().listenerVolume();
}
void Behaviour::setListenerVolume(float volume) const {
    world().setListenerVolume(volume);
}
void Behaviour::setListenerPause(bool paused) const {
    world().setListenerPause(paused);
}
void Behaviour::loadScene(std::string_view name) const {
    world().requestLoad(std::string(name));
}
void Behaviour::loadScene(int buildIndex) const {
    world().requestLoad(buildIndex);
}
int Behaviour::loadedSceneIndex() const {
    return world().loadedSceneIndex();
}
// Searches the scene this object belongs to; null when no active object carries the tag.
SceneObject* Behaviour::findWithTag(std::string_view tag) const {
    return object().scene().findWithTag(tag);
}
bool Behaviour::keyDown(Key key) const {
    return world().input().keyDown(key);
}
void Behaviour::openUrl(std::string_view address) const {
    world().browser().open(address);
}
AdService* Behaviour::ads() const {
    return world().ads();
}
void Behaviour::setSkybox(Material* material) const {
    object().scene().skybox = material;
}

}  // namespace engine
