#pragma once

// Timed sequences: C++20 coroutines owned by a behaviour.
//
//   Sequence LevelFail() {
//       co_await wait(1.5);
//       failPanel->setActive(true);
//   }
//   ... start(LevelFail());
//
// Starting a sequence runs its first step at once, inside the caller. Each
// wait is in scaled game time and counts from when the step before it was
// due; wait(0) resumes in the next frame. A sequence ends after its last
// step, when its owner's object is deactivated, or when the scene unloads.
// Frames come from a pool (see FramePool.h).
#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

class Behaviour;

class Sequence {
  public:
    struct promise_type {
        Behaviour* owner = nullptr;
        promise_type* prev = nullptr;
        promise_type* next = nullptr;
        std::uint64_t order = 0;  // start order: breaks ties between equal due times
        // When the running step was due. The next wait counts from here, not from
        // the frame that ran the step, so a chain of waits keeps its timeline.
        std::int64_t dueNs = 0;
        bool cancelled = false;

        Sequence get_return_object() noexcept {
            return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
        ~promise_type();

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();  // made but never started
    }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Suspends the sequence for `seconds` of scaled game time (0: until the next frame).
inline WaitAwaiter wait(double seconds) {
    return WaitAwaiter{seconds};
}

}  // namespace engine
