#include "platform/clock_follower.h"

#include <algorithm>

namespace bd {

double ClockFollower::Step(double realDelta, double timeScale, const Sample& sample) {
    snapped_ = false;
    error_ = 0;
    // No track, frozen, or nothing measured yet (the first buffer of a new track is still on its
    // way): the frame keeps its own time.
    if (sample.track == 0 || !sample.heard || timeScale <= 0 || realDelta <= 0) return 0;
    // Where the game's clock would have the track after this frame, uncorrected.
    const double expected = sample.place + realDelta * timeScale;
    const double error = *sample.heard - expected;
    if (error > kSnap) {
        snapped_ = true;
        return error / timeScale;
    }
    const double correction = std::clamp(kGain * error + rate_, -kMaxSlow, kMaxFast) * realDelta;
    error_ = error - correction * timeScale;
    // The integral learns from what is left after this frame's correction: a card that runs
    // steadily fast then leaves no error at all (learning from the error before the correction
    // would settle one frame's drift behind).
    rate_ = std::clamp(rate_ + kIntegral * error_ * realDelta, -kMaxRate, kMaxRate);
    return correction;
}

}  // namespace bd
