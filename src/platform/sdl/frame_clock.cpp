/*
 * Turns raw counter ticks into seconds: Next() moves the reference tick on each call, while
 * SinceLast() only measures against it and can be called repeatedly within a frame.
 */
#include "platform/sdl/frame_clock.h"

#include <SDL.h>

#include <algorithm>

namespace bd {

FrameClock::FrameClock() : FrameClock(SDL_GetPerformanceCounter, SDL_GetPerformanceFrequency()) {}

FrameClock::FrameClock(std::function<std::uint64_t()> counter, std::uint64_t frequency)
    : counter_(std::move(counter)), frequency_(std::max<std::uint64_t>(frequency, 1)) {}

double FrameClock::Next() {
    const std::uint64_t now = counter_();
    if (!started_) {
        started_ = true;
        last_ = now;
        return kFirstDelta;
    }
    // The subtraction is unsigned, so a counter reading behind last_ would wrap to a huge delta;
    // it gives 0 instead.
    const double delta = now > last_ ? static_cast<double>(now - last_) / static_cast<double>(frequency_) : 0.0;
    last_ = now;
    return std::min(delta, kMaxDelta);
}

double FrameClock::SinceLast() const {
    if (!started_) return 0;
    const std::uint64_t now = counter_();
    return now > last_ ? static_cast<double>(now - last_) / static_cast<double>(frequency_) : 0.0;
}

}  // namespace bd
