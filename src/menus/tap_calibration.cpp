/*
 * Matches taps to the nearest metronome beat, keeps their signed errors and turns the median of
 * them into an offset.
 */
#include "menus/tap_calibration.h"

#include <algorithm>
#include <cmath>

namespace bd {

// A period of zero or less becomes 1 and the beat count is at least 1, so Tap can divide by the
// period and has a last beat.
TapCalibration::TapCalibration(double firstBeat, double period, int beats)
    : first_(firstBeat), period_(period > 0 ? period : 1), beats_(std::max(1, beats)) {}

bool TapCalibration::Tap(double heard) {
    if (Done()) return false;
    const double last = first_ + period_ * (beats_ - 1);
    if (heard < first_ - period_ / 2 || heard > last + period_ / 2) return false;
    // With the first beat at 0.5 and a period of 0.5, a tap at 1.56 gives 2.12, so k is 2, the
    // beat is at 1.5 and the error is +0.06. The clamp catches a tap exactly half a period after
    // the last beat, which would round to a beat that does not exist.
    const double k = std::clamp(std::round((heard - first_) / period_), 0.0, static_cast<double>(beats_ - 1));
    errors_.push_back(heard - (first_ + period_ * k));
    return true;
}

int TapCalibration::OffsetMs(int limitMs) const {
    if (errors_.empty()) return 0;
    std::vector<double> e = errors_;
    std::sort(e.begin(), e.end());
    const size_t n = e.size();
    const double median = n % 2 ? e[n / 2] : (e[n / 2 - 1] + e[n / 2]) / 2;
    const auto ms = static_cast<int>(std::lround(median * 1000));
    return std::clamp(ms, -limitMs, limitMs);
}

}  // namespace bd
