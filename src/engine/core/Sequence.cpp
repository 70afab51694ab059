/*
 * Ties a sequence to its owner and the scheduler: its frame comes from the pool, its end unlinks
 * it, its failures are reported, and its waits are queued.
 */
#include "engine/core/Sequence.h"

#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/FramePool.h"
#include "engine/core/World.h"

namespace engine {

void* Sequence::promise_type::operator new(std::size_t size) {
    return allocateFrame(size);
}

void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
    freeFrame(p, size);
}

Sequence::promise_type::~promise_type() {
    if (owner) owner->unlink(*this);
}

void Sequence::promise_type::unhandled_exception() {
    if (!owner) return;
    try {
        // Thrown again only to reach its message. Once this returns, the sequence ends.
        throw;
    } catch (const std::exception& e) {
        owner->world().reportFailure(*owner, "sequence", e.what());
    } catch (...) {
        owner->world().reportFailure(*owner, "sequence", "unknown error");
    }
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    Sequence::promise_type& p = h.promise();
    if (p.cancelled || !p.owner) {
        // The owner's object was deactivated while this step ran: the sequence ends here.
        h.destroy();
        return;
    }
    World& w = p.owner->world();
    w.scheduler().resumeAfter(h, p.dueNs, World::toNs(seconds));
}

}  // namespace engine
