// The game's short sounds, measured on their samples: each one dies away to silence by its last
// sample, so a tap never ends with a tick (a sound stopped at a level the ear hears).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sounds.h"

namespace bd::songgen {
namespace {

double PeakDb(const std::vector<float>& x, size_t from, size_t to) {
    float m = 0;
    for (size_t i = from; i < to && i < x.size(); ++i) m = std::max(m, std::fabs(x[i]));
    return m > 0 ? 20 * std::log10(m) : -200;
}

TEST(Effects, EverySoundFadesToSilenceByItsLastSample) {
    const auto effects = RenderEffects();
    ASSERT_GE(effects.size(), 7u);
    const size_t ms = 44;  // samples in a millisecond at 44.1 kHz
    for (const auto& [name, x] : effects) {
        ASSERT_GT(x.size(), 12 * ms) << name;
        const double body = PeakDb(x, 0, x.size());
        // The last millisecond lies far below the sound (the menu clicks used to stop at -26 dBFS,
        // 18 dB under their peak), and the last sample is silence: a fade, not a stop.
        EXPECT_LT(PeakDb(x, x.size() - ms, x.size()), body - 30) << name;
        EXPECT_LT(std::fabs(x.back()), 1e-3f) << name;
    }
}

}  // namespace
}  // namespace bd::songgen
