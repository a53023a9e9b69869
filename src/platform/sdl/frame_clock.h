#pragma once
// The window's frame clock: real seconds between frames from a high-resolution counter (SDL's
// performance counter), with a hitch (window dragged, machine busy) clamped so the game never
// leaps more than 100 ms in one frame.
#include <cstdint>
#include <functional>

namespace bd {

class FrameClock {
public:
    static constexpr double kMaxDelta = 0.1;
    static constexpr double kFirstDelta = 1.0 / 60.0;

    // `counter` reads ticks, `frequency` ticks per second (defaults: SDL's performance counter).
    FrameClock();
    FrameClock(std::function<std::uint64_t()> counter, std::uint64_t frequency);

    // Seconds since the previous call, clamped to kMaxDelta; the first call gives one 60 Hz frame.
    double Next();
    // Unclamped seconds since the previous Next() (for pacing a frame that came too early).
    double SinceLast() const;

private:
    std::function<std::uint64_t()> counter_;
    std::uint64_t frequency_ = 1;
    std::uint64_t last_ = 0;
    bool started_ = false;
};

}  // namespace bd
