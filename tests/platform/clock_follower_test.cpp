#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock_follower.h"
#include "follower_sim.h"

namespace bd {
namespace {

// One table of sound cards and frame loops (tests/platform/follower_sim.h simulates them; the
// same cases print as a table with bench/clock_follower).
struct Row {
    sim::Case c;
    double steadyWorstMs;  // |error| over the last 20 s stays within this
    double recoveryS;      // after the hitch, stall or pause, |error| > 1 ms lasts at most this
    double fastest;        // the game's rate while it slews stays within [slowest, fastest]
    double slowest;
};

TEST(ClockFollower, KeepsWithTheCardThroughDriftJitterHitchesAndPauses) {
    const Row rows[] = {
        {{.name = "steady"}, 0.001, 0, 1.0, 1.0},
        {{.name = "card 5 % fast", .cardRate = 1.05}, 0.5, 0, 1.1, 1.0},
        {{.name = "card 5 % slow", .cardRate = 0.95}, 0.5, 0, 1.0, 0.9},
        {{.name = "card 0.5 % fast, frame noise", .cardRate = 1.005, .frameNoiseMs = 8}, 0.5, 0, 1.05, 0.95},
        // Callbacks late by up to 3 ms: the estimate of what is heard is that much behind, and
        // the clock follows it, without wobbling visibly.
        {{.name = "jitter 0-3 ms", .jitterMs = 3, .frameNoiseMs = 8}, 3.0, 0, 1.1, 0.9},
        {{.name = "hitch 120 ms", .stallAt = 10, .stallSeconds = 0.12}, 0.001, 0.5, 1.5, 0.9},
        {{.name = "stall 1 s", .stallAt = 10, .stallSeconds = 1.0}, 0.001, 0.3, 1.0, 1.0},
        {{.name = "stall 1 s, card 5 % fast", .cardRate = 1.05, .stallAt = 30, .stallSeconds = 1.0}, 0.5, 0.3, 1.1, 1.0},
        {{.name = "pause 2 s", .frameNoiseMs = 8, .pauseAt = 10, .pauseSeconds = 2}, 0.001, 0, 1.0, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c.name);
        const sim::Outcome o = sim::Run(r.c);
        EXPECT_LE(o.steadyWorstMs, r.steadyWorstMs);
        EXPECT_LE(o.recoveryS, r.recoveryS);
        EXPECT_LE(o.fastest, r.fastest + 1e-9);
        EXPECT_GE(o.slowest, r.slowest - 1e-9);
        EXPECT_GE(o.smallestDelta, 0) << "the game's clock never runs backwards";
    }
}

ClockFollower::Sample Heard(double heard, double place, std::uint64_t track = 1) {
    ClockFollower::Sample s;
    s.track = track;
    s.place = place;
    s.heard = heard;
    return s;
}

TEST(ClockFollower, ComparesWhatIsHeardWithTheGamesOwnPlaceInTheTrack) {
    ClockFollower f;
    ClockFollower::Sample first;
    first.track = 1;  // nothing mixed yet: the frame keeps its time
    EXPECT_EQ(f.Step(0.016, 1, first), 0);
    // After this frame the game would have 32 ms of the track; 40 ms have been heard: it is
    // behind and catches up, but slews (8 ms is far less than a stall).
    const double c = f.Step(0.016, 1, Heard(0.040, 0.016));
    EXPECT_GT(c, 0);
    EXPECT_LT(c, 0.016 * ClockFollower::kMaxFast + 1e-12);
    EXPECT_FALSE(f.Snapped());
    EXPECT_NEAR(f.Step(0.016, 1, Heard(5.016, 5.0)), 0, 1e-3) << "on time: (almost) nothing to do";
}

TEST(ClockFollower, ALagBeyondAStallSnapsForwardButALeadOnlySlowsTheGame) {
    ClockFollower f;
    const double jump = f.Step(0.016, 1, Heard(1.532, 1.016));  // 500 ms behind after a clamped hitch
    EXPECT_TRUE(f.Snapped());
    EXPECT_NEAR(jump, 0.5, 1e-9);
    // Now the music stalls (heard stands still) while the game runs on: it slows to half speed,
    // never backwards.
    double place = 1.532, game = 0;
    for (int i = 0; i < 30; ++i) {
        const double c = f.Step(0.016, 1, Heard(1.532, place));
        EXPECT_GE(0.016 + c, 0.016 * (1 - ClockFollower::kMaxSlow) - 1e-12);
        EXPECT_FALSE(f.Snapped());
        place += 0.016 + c;
        game += 0.016 + c;
    }
    EXPECT_GT(game, 0);
}

TEST(ClockFollower, FrozenOrUnmeasuredFramesKeepTheirTime) {
    ClockFollower f;
    EXPECT_EQ(f.Step(0.016, 1, {}), 0) << "no track";
    EXPECT_EQ(f.Step(0.016, 0, Heard(2.5, 2.0)), 0) << "time scale 0: nothing to correct";
    ClockFollower::Sample none;
    none.track = 7;
    none.place = 1;
    EXPECT_EQ(f.Step(0.016, 1, none), 0) << "no measurement this frame";
}

}  // namespace
}  // namespace bd
