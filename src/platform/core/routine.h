#pragma once
// Timed routines: C++20 coroutines started on a behaviour and resumed by the frame loop when
// their wait is over. A routine dies with its behaviour's object (or when that object is hidden).
//
//   Routine Fade() {
//       co_await Seconds{0.7};          // scaled time; 0 or less ends on the next frame
//       co_await RealSeconds{1};        // unscaled time: runs while the game is frozen
//       co_await NextFrame{};
//       co_await Until{[&] { return ready; }};  // tested once per frame
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace bd {

struct Wait {
    enum class Kind { None, Scaled, Real, Frame, Until };
    Kind kind = Kind::None;
    double target = 0;               // scaled or unscaled time at which it ends
    std::uint64_t issuedFrame = 0;   // never ends in the frame it was issued
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        Wait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// Sets the routine's wait; the scheduler decides each frame whether it is over.
void SetWaitScaled(Routine::Handle h, double seconds);
void SetWaitReal(Routine::Handle h, double seconds);
void SetWaitFrame(Routine::Handle h);
void SetWaitUntil(Routine::Handle h, std::function<bool()> predicate);

struct Seconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SetWaitScaled(h, seconds); }
    void await_resume() const noexcept {}
};

struct RealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SetWaitReal(h, seconds); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SetWaitFrame(h); }
    void await_resume() const noexcept {}
};

struct Until {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { SetWaitUntil(h, std::move(predicate)); }
    void await_resume() const noexcept {}
};

}  // namespace bd
