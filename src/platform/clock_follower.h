#pragma once
// Keeps the game's clock with the music. The frame clock counts real time and the sound card
// counts samples; the two drift apart (a clamped hitch loses up to a frame's worth at once, a
// sound card's clock runs a little fast or slow). Each frame the follower compares how far the
// followed track has been heard with how far the game's clock says it should be, and returns a
// small correction to add to the frame's time: at most kMaxStep per frame, so the game never
// leaps, but enough to win back a hitch within a second.
#include <cstdint>
#include <optional>

namespace bd {

class ClockFollower {
public:
    static constexpr double kGain = 0.1;       // share of the error taken back per frame
    static constexpr double kMaxStep = 0.004;  // seconds per frame, either way
    static constexpr double kSnap = 1.0;       // an error this large is a jump: start over

    // `realDelta` is the frame's time from the frame clock; `heard` how many seconds of the
    // followed track have been heard now (nothing when no track is followed). `track`
    // identifies the followed track (0: none), so a change of track starts over.
    double Step(double realDelta, std::optional<double> heard, std::uint64_t track);

    double Error() const { return error_; }  // heard minus expected, after this frame's step

private:
    std::uint64_t track_ = 0;
    double expected_ = 0;
    double error_ = 0;
};

}  // namespace bd
