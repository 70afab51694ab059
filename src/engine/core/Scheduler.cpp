/*
 * Keeps timed sequences and delayed calls until they are due, then runs them. A positive delay
 * goes straight into the heap; others wait in a list that beginFrame() moves there, and runDue()
 * takes entries off the top. A waiting coroutine frame is destroyed here if it is cancelled or
 * cleared before it resumes.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace engine {

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::push(const Entry& e) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::resumeAfter(Sequence::Handle h, std::int64_t fromNs, std::int64_t delayNs) {
    const Entry e{fromNs + delayNs, h.promise().order, h.address(), nullptr, nullptr};
    if (delayNs <= 0)
        nextFrame_.push_back(e);
    else
        push(e);
}

void Scheduler::callAfter(Component& target, const OperationInfo& op, std::uint64_t order,
                          std::int64_t fromNs, std::int64_t delayNs) {
    const Entry e{fromNs + delayNs, order, nullptr, &target, &op};
    if (delayNs <= 0)
        nextFrame_.push_back(e);
    else
        push(e);
}

void Scheduler::beginFrame() {
    for (const Entry& e : nextFrame_) push(e);
    nextFrame_.clear();
}

void Scheduler::runDue(std::int64_t nowNs, World& world) {
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    // The top is read afresh each round, since a step may add entries. One due at 1.0 s that waits
    // 0.5 s is due at 1.5 s, and runs again in this loop if the frame is at 1.6 s.
    while (!heap_.empty() && heap_.front().due <= nowNs) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        // Copied and removed before it runs, because the call may push and reallocate the heap.
        const Entry e = heap_.back();
        heap_.pop_back();
        runningDueNs_ = e.due;
        if (e.op) {
            world.guarded(*e.target, e.op->name, [&] { e.op->call(*e.target, Arg{}); });
            continue;
        }
        auto h = Sequence::Handle::from_address(e.frame);
        if (h.promise().cancelled) {
            h.destroy();
        } else {
            h.promise().dueNs = e.due;
            // The handle is not used after this: a sequence that finishes frees its own frame.
            h.resume();
        }
    }
}

void Scheduler::discard(const Entry& e) {
    if (e.frame) Sequence::Handle::from_address(e.frame).destroy();
}

void Scheduler::clear() {
    // Destroying a frame never schedules anything, so the lists can be taken whole.
    std::vector<Entry> heap, next;
    heap.swap(heap_);
    next.swap(nextFrame_);
    for (const Entry& e : heap) discard(e);
    for (const Entry& e : next) discard(e);
}

}  // namespace engine
