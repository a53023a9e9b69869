#pragma once
// Keeps the game's clock with the music that is heard. The frame clock counts real time and the
// sound card counts samples; the two drift apart (a clamped hitch loses up to its whole length at
// once, a sound card's clock runs a little fast or slow, callbacks come late by a few ms). Each
// frame the follower compares where the followed track is heard with where the game's clock has
// it (the scaled time since the frame that played it, so the comparison is absolute and needs no
// state of its own) and returns a correction to add to the frame's real time:
//  - small errors are slewed by a proportional-integral law: the proportional part takes back an
//    error with a time constant of 1/kGain, the integral part learns the card's rate, so a card
//    that runs steadily fast or slow leaves no steady error;
//  - the game never runs backwards and never faster than 1 + kMaxFast or slower than
//    1 - kMaxSlow times real time while it slews;
//  - a lag of more than kSnap (the game behind the music) can only come from a stall, which the
//    frozen screen already showed: it is taken back at once instead of slewed for seconds.
//    A game ahead of the music is never snapped back (that would run time backwards): it slews.
#include <cstdint>
#include <optional>

namespace bd {

class ClockFollower {
public:
    static constexpr double kGain = 12.0;      // per second: the proportional part
    static constexpr double kIntegral = 30.0;  // per second squared: the integral part
    static constexpr double kMaxRate = 0.1;    // the largest card rate error learnt (10 %)
    static constexpr double kMaxFast = 0.5;    // the game runs at most 1.5 times real time ...
    static constexpr double kMaxSlow = 0.5;    // ... and at least half of it while it slews
    static constexpr double kSnap = 0.05;      // seconds behind the music: a stall, taken at once

    struct Sample {
        std::uint64_t track = 0;       // the followed track (0: none); a new id is a new play
        double place = 0;              // where the game's clock has it before this frame: scaled
                                       // seconds since the frame that played it
        std::optional<double> heard;   // seconds of it heard now (none while not yet measurable)
    };

    // One frame: `realDelta` from the frame clock, `timeScale` this frame's scale. Returns the
    // seconds to add to realDelta (so the frame's time is never negative).
    double Step(double realDelta, double timeScale, const Sample& sample);
    // While all audio is paused the device makes no Step (the game's clock stands still too).

    double Error() const { return error_; }  // heard minus the game's place, after this frame
    double Rate() const { return rate_; }    // the card's rate error learnt so far
    bool Snapped() const { return snapped_; }

private:
    double error_ = 0;
    double rate_ = 0;       // integral part: the card's rate error (kept across tracks)
    bool snapped_ = false;
};

}  // namespace bd
