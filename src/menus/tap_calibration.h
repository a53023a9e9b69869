#pragma once
// The arithmetic of the settings page's calibration: the metronome's beats, the player's taps
// (each as the place in the metronome that was heard when the tap was judged) and the median of
// the taps' errors, which becomes the player's audio offset. The median, not the mean, so that a
// tap missed or doubled while finding the beat does not pull the offset away.
#include <vector>

namespace bd {

class TapCalibration {
public:
    static constexpr int kTaps = 16;

    // Beats at firstBeat + k * period seconds into the metronome, for k from 0 to beats - 1.
    TapCalibration(double firstBeat, double period, int beats);

    // A tap `heard` seconds into the metronome. Taps more than half a period before the first
    // beat or after the last one are not counted (false); so are taps once kTaps are in.
    bool Tap(double heard);
    int Taps() const { return static_cast<int>(errors_.size()); }
    bool Done() const { return Taps() >= kTaps; }
    // The median error in whole milliseconds (late is positive), clamped to +-limitMs.
    int OffsetMs(int limitMs) const;

private:
    double first_, period_;
    int beats_;
    std::vector<double> errors_;  // seconds
};

}  // namespace bd
