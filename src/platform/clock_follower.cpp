#include "platform/clock_follower.h"

#include <algorithm>
#include <cmath>

namespace bd {

double ClockFollower::Step(double realDelta, std::optional<double> heard, std::uint64_t track) {
    if (!heard || track == 0) {
        track_ = 0;
        error_ = 0;
        return 0;
    }
    if (track != track_) {
        track_ = track;
        expected_ = *heard;
        error_ = 0;
        return 0;
    }
    expected_ += realDelta;
    const double error = *heard - expected_;
    if (std::fabs(error) > kSnap) {
        expected_ = *heard;
        error_ = 0;
        return 0;
    }
    const double step = std::clamp(error * kGain, -kMaxStep, kMaxStep);
    expected_ += step;
    error_ = *heard - expected_;
    return step;
}

}  // namespace bd
