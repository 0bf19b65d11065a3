#pragma once

#include <exception>
#include <utility>

#include "platform/Coroutine.h"

namespace tw {

// How a timed task waits between its steps: `co_await WaitSeconds{2.0f}` waits two seconds
// of game time (stretched by slow motion, frozen at time scale 0); `WaitRealSeconds` counts
// real time.
struct WaitSeconds {
    float seconds = 0.0f;
};
struct WaitRealSeconds {
    float seconds = 0.0f;
};

// A timed task: a coroutine that runs at once up to its first wait, then is stepped by the
// scene's scheduler. Owned by the object it was started on and ended with it.
class Task {
public:
    struct promise_type {
        float pendingSeconds = 0.0f;
        bool pendingReal = false;

        Task get_return_object() {
            return Task{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(WaitSeconds w) {
            pendingSeconds = w.seconds;
            pendingReal = false;
            return {};
        }
        coro::suspend_always await_transform(WaitRealSeconds w) {
            pendingSeconds = w.seconds;
            pendingReal = true;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    void resume() { handle_.resume(); }
    promise_type& promise() { return handle_.promise(); }

private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

}  // namespace tw
