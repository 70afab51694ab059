#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Sequence.h"

namespace engine {

class Component;
struct OperationInfo;
class World;

// Pending timed sequences and delayed calls, as one min-heap on (due time,
// start order). Due times are on the timeline of the step that scheduled
// them, so a step that is due runs in the first frame that reaches it, even
// when an earlier step of its chain ran late in that same frame. wait(0) goes
// to a next-frame list instead: it keeps the timeline, but a sequence never
// resumes twice in one frame through it.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Due at `fromNs` + `delayNs`; `fromNs` is when the step that waits was due.
    void resumeAfter(Sequence::Handle h, std::int64_t fromNs, std::int64_t delayNs);
    void callAfter(Component& target, const OperationInfo& op, std::uint64_t order, std::int64_t fromNs,
                   std::int64_t delayNs);

    // Where something started now counts its time from: the due time of the
    // step or delayed call being run, else the frame's time `nowNs`.
    std::int64_t stepTimeNs(std::int64_t nowNs) const { return running_ ? runningDueNs_ : nowNs; }

    // Start of a frame: sequences that waited for "the next frame" become due.
    void beginFrame();
    // Resumes / calls everything due at or before nowNs, in (due, order) order.
    void runDue(std::int64_t nowNs, World& world);
    // Scene unload: every sequence frame is destroyed without running, every call dropped.
    void clear();

    std::size_t pending() const { return heap_.size() + nextFrame_.size(); }

  private:
    struct Entry {
        std::int64_t due;
        std::uint64_t order;
        void* frame;  // coroutine frame address, or nullptr for a delayed call
        Component* target;
        const OperationInfo* op;
    };
    static bool later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
    void push(const Entry& e);
    static void discard(const Entry& e);

    std::vector<Entry> heap_;
    std::vector<Entry> nextFrame_;
    bool running_ = false;
    std::int64_t runningDueNs_ = 0;
};

}  // namespace engine
