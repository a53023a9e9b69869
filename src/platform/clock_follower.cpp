#include "platform/clock_follower.h"

#include <algorithm>

namespace bd {

double ClockFollower::Step(double realDelta, double timeScale, const Sample& sample) {
    snapped_ = false;
    if (sample.track == 0) {
        track_ = 0;
        placed_ = false;
        error_ = 0;
        return 0;
    }
    if (sample.track != track_) {
        // A track played from its start began where the game's clock stood last frame; any other
        // (the followed track changed to one already playing) is taken where it is heard.
        track_ = sample.track;
        placed_ = sample.fresh;
        expected_ = 0;
        error_ = 0;
    }
    if (!placed_) {
        if (!sample.heard) return 0;
        expected_ = *sample.heard;
        placed_ = true;
        return 0;
    }
    expected_ += realDelta * timeScale;
    // Frozen, or nothing measured yet (the first buffer of a new track is still on its way): the
    // frame keeps its own time.
    if (!sample.heard || timeScale <= 0 || realDelta <= 0) return 0;
    const double error = *sample.heard - expected_;
    if (error > kSnap) {
        snapped_ = true;
        expected_ = *sample.heard;
        error_ = 0;
        return error / timeScale;
    }
    const double correction = std::clamp(kGain * error + rate_, -kMaxSlow, kMaxFast) * realDelta;
    expected_ += correction * timeScale;
    error_ = *sample.heard - expected_;
    // The integral learns from what is left after this frame's correction: a card that runs
    // steadily fast then leaves no error at all (learning from the error before the correction
    // would settle one frame's drift behind).
    rate_ = std::clamp(rate_ + kIntegral * error_ * realDelta, -kMaxRate, kMaxRate);
    return correction;
}

}  // namespace bd
