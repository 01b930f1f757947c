#pragma once
// Routines: C++20 coroutines owned by a component. They run at once until the
// first wait, then resume from the frame loop; stopping one destroys its frame.
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Routine {
public:
    // What a routine waits for, written by its awaiter into its own frame;
    // the scheduler turns it into a wake-up time when the resume returns.
    struct Wait {
        enum Kind : unsigned char { none, next_frame, seconds, ended } kind = none;
        double amount = 0;  // seconds of scaled time; read with `seconds` only
    };
    struct promise_type {
        Wait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            wait.kind = Wait::ended;  // read with the wait, so a resume needs no second look at the frame
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// `co_await wait_seconds(0.1f)`: scaled game time, frozen at time scale 0.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {Routine::Wait::seconds, seconds}; }
    void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }

// `co_await next_frame()`: resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait.kind = Routine::Wait::next_frame; }
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return {}; }

}  // namespace engine
