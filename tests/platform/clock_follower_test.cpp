#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock_follower.h"

namespace bd {
namespace {

const std::uint64_t kTrack = 1;

// Runs `frames` 60 Hz frames in which the track is heard `rate` times as fast as the frame clock
// runs, with an optional hitch at frame `hitchAt` that the frame clock clamps to 100 ms.
struct Outcome {
    double worstStep = 0;
    double finalError = 0;
    double gameTime = 0;
    double heard = 0;
};

Outcome Simulate(double rate, int frames, int hitchAt = -1, double hitch = 0) {
    ClockFollower f;
    Outcome r;
    f.Step(0, 0.0, kTrack);
    for (int i = 0; i < frames; ++i) {
        double real = 1.0 / 60;
        if (i == hitchAt) real = hitch;
        r.heard += real * rate;
        const double frameClock = std::min(real, 0.1);
        const double step = f.Step(frameClock, r.heard, kTrack);
        r.worstStep = std::max(r.worstStep, std::fabs(step));
        r.gameTime += frameClock + step;
    }
    r.finalError = r.heard - r.gameTime;
    return r;
}

TEST(ClockFollower, AClampedHitchIsWonBackWithinASecondWithoutLeaping) {
    const Outcome r = Simulate(1.0, 120, 10, 0.35);  // 250 ms lost to the clamp
    EXPECT_LE(r.worstStep, ClockFollower::kMaxStep + 1e-12);
    EXPECT_LT(std::fabs(r.finalError), 0.002);
    const Outcome early = Simulate(1.0, 40, 10, 0.35);
    EXPECT_GT(early.finalError, 0.1) << "it is won back gradually, not in one frame";
}

TEST(ClockFollower, ASoundCardRunningFastOrSlowStaysWithinAFewMilliseconds) {
    for (double rate : {0.95, 0.995, 1.0, 1.005, 1.05}) {
        SCOPED_TRACE(rate);
        const Outcome r = Simulate(rate, 60 * 120);
        EXPECT_LT(std::fabs(r.finalError), 0.01);
    }
}

TEST(ClockFollower, NoTrackOrANewTrackStartsOverAndABigJumpSnaps) {
    ClockFollower f;
    EXPECT_EQ(f.Step(0.016, std::nullopt, 0), 0);
    const std::uint64_t other = 2;
    EXPECT_EQ(f.Step(0.016, 5.0, kTrack), 0) << "a new track is taken where it is";
    EXPECT_NEAR(f.Step(0.016, 5.016, kTrack), 0, 1e-12);
    EXPECT_EQ(f.Step(0.016, 30.0, kTrack), 0) << "a jump of seconds is not chased";
    EXPECT_EQ(f.Step(0.016, 1.0, other), 0);
    EXPECT_GT(f.Step(0.016, 1.05, other), 0) << "heard ahead: the game runs a little faster";
}

}  // namespace
}  // namespace bd
