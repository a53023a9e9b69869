/*
 * Implements the sine lookup and the reverb, whose constructor sizes the delay lines that Run then
 * reads and writes in a circle. Each Run call advances the room by one sample, so input must
 * arrive in order.
 */
#include "dsp.h"

#include <array>

namespace bd::songgen::dsp {
namespace {

constexpr int kTable = 4096;

const std::array<float, kTable + 1>& SineTable() {
    static const std::array<float, kTable + 1> table = [] {
        std::array<float, kTable + 1> t{};
        // The extra last entry lets Sin read t[i + 1] when i is 4095.
        for (int i = 0; i <= kTable; ++i) t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kTable));
        return t;
    }();
    return table;
}

}  // namespace

float Sin(double phase) {
    const auto& t = SineTable();
    // Wraps negative phases too: -0.25 becomes 0.75.
    phase -= std::floor(phase);
    const double x = phase * kTable;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return t[i] + f * (t[i + 1] - t[i]);
}

Reverb::Reverb(float room, float damp) : room_(room), damp_(damp) {
    static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kPasses[4] = {556, 441, 341, 225};
    for (int i = 0; i < 8; ++i) combs_[i].buf.assign(kCombs[i], 0.0f);
    for (int i = 0; i < 4; ++i) passes_[i].buf.assign(kPasses[i], 0.0f);
}

float Reverb::Run(float in) {
    float out = 0;
    const float x = in * 0.05f;
    for (Comb& c : combs_) {
        const float y = c.buf[c.pos];
        // A low-pass inside the feedback loop, so high frequencies die away sooner than low ones.
        c.store = y * (1.0f - damp_) + c.store * damp_;
        c.buf[c.pos] = x + c.store * room_;
        if (++c.pos == c.buf.size()) c.pos = 0;
        out += y;
    }
    for (AllPass& a : passes_) {
        const float b = a.buf[a.pos];
        a.buf[a.pos] = out + b * 0.5f;
        if (++a.pos == a.buf.size()) a.pos = 0;
        // Spreads the echoes in time without adding another decay filter.
        out = b - out;
    }
    return out;
}

}  // namespace bd::songgen::dsp
