#include "loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "compose.h"

namespace bd::songgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = kSampleRate;
constexpr double kHeardChannels = 2;  // a mono track plays on both channels

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting of BS.1770: a high shelf (+4 dB above ~1.7 kHz, the head's effect) and a
// high pass (~38 Hz), designed for this sample rate from their analogue prototypes.
std::array<Biquad, 2> KWeighting() {
    std::array<Biquad, 2> k{};
    {
        const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
        const double K = std::tan(kPi * f0 / kFs), vh = std::pow(10.0, gain / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416), a0 = 1.0 + K / q + K * K;
        k[0] = {(vh + vb * K / q + K * K) / a0, 2.0 * (K * K - vh) / a0, (vh - vb * K / q + K * K) / a0,
                2.0 * (K * K - 1.0) / a0, (1.0 - K / q + K * K) / a0};
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double K = std::tan(kPi * f0 / kFs), a0 = 1.0 + K / q + K * K;
        k[1] = {1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / q + K * K) / a0};
    }
    return k;
}

std::vector<double> Weighted(const std::vector<float>& x) {
    auto k = KWeighting();
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = k[1].Run(k[0].Run(x[i]));
    return y;
}

double Lufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(kHeardChannels * meanSquare) : -200.0; }

// Four-times oversampling: phase p of sample i is the signal at i + p/4, from 16 neighbours
// through a windowed sinc (phase 0 is the sample itself).
constexpr int kTaps = 16, kBefore = 7;
struct Interpolator {
    double c[4][kTaps];
    Interpolator() {
        for (int p = 0; p < 4; ++p) {
            double sum = 0;
            for (int j = 0; j < kTaps; ++j) {
                const double t = p / 4.0 - (j - kBefore);
                const double sinc = t == 0 ? 1.0 : std::sin(kPi * t) / (kPi * t);
                const double window = std::fabs(t) < 8.5 ? 0.5 * (1.0 + std::cos(kPi * t / 8.5)) : 0.0;
                c[p][j] = sinc * window;
                sum += c[p][j];
            }
            for (int j = 0; j < kTaps; ++j) c[p][j] /= sum;
        }
    }
    // The largest magnitude between sample i and sample i + 1 (both included).
    double Around(const std::vector<float>& x, size_t i) const {
        double m = std::fabs(static_cast<double>(x[i]));
        for (int p = 1; p < 4; ++p) {
            double v = 0;
            for (int j = 0; j < kTaps; ++j) {
                const long k = static_cast<long>(i) + j - kBefore;
                if (k >= 0 && k < static_cast<long>(x.size())) v += c[p][j] * x[static_cast<size_t>(k)];
            }
            m = std::max(m, std::fabs(v));
        }
        if (i + 1 < x.size()) m = std::max(m, std::fabs(static_cast<double>(x[i + 1])));
        return m;
    }
};

const Interpolator& Interp() {
    static const Interpolator interp;
    return interp;
}

double SamplePeak(const std::vector<float>& x) {
    double p = 0;
    for (float v : x) p = std::max(p, std::fabs(static_cast<double>(v)));
    return p;
}

// Each sample's true peak up to the next sample; only worked out where the samples come within
// 12 dB of `from` (an overshoot between two samples far under it cannot reach it).
std::vector<double> LocalPeaks(const std::vector<float>& x, double from) {
    std::vector<double> out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double a = std::fabs(static_cast<double>(x[i]));
        const double b = i + 1 < x.size() ? std::fabs(static_cast<double>(x[i + 1])) : 0.0;
        out[i] = std::max(a, b) >= from / 4 ? Interp().Around(x, i) : a;
    }
    return out;
}

// One shared gain for the tracks that keeps their sum and each of them under `ceiling` (linear):
// it starts falling 1.5 ms before a peak and comes back over about 80 ms.
void Limit(std::vector<float>& inst, std::vector<float>& voices, double ceiling) {
    const size_t n = inst.size();
    std::vector<float> mix(inst);
    for (size_t i = 0; i < voices.size() && i < n; ++i) mix[i] += voices[i];
    std::vector<double> need(n, 1.0);  // the gain each sample needs
    auto require = [&](const std::vector<float>& x) {
        const auto peaks = LocalPeaks(x, ceiling);
        for (size_t i = 0; i < n && i < peaks.size(); ++i)
            if (peaks[i] > ceiling) need[i] = std::min(need[i], ceiling / peaks[i]);
    };
    require(mix);
    require(inst);
    if (!voices.empty()) require(voices);

    constexpr size_t kLook = 64;
    // Lowest need over the next kLook samples (a sliding minimum).
    std::vector<double> ahead(n, 1.0);
    std::deque<size_t> window;
    for (size_t j = n; j-- > 0;) {
        while (!window.empty() && need[window.back()] >= need[j]) window.pop_back();
        window.push_back(j);
        while (window.front() > j + kLook) window.pop_front();
        ahead[j] = need[window.front()];
    }
    // Averaged over the last kLook + 1 samples: every value averaged at a peak is at most the
    // peak's need, so the ramp never lets a peak through.
    const double release = std::exp(-1.0 / (0.08 * kFs));
    double sum = 0, gain = 1;
    for (size_t i = 0; i < n; ++i) {
        sum += ahead[i];
        if (i > kLook) sum -= ahead[i - kLook - 1];
        const double smooth = sum / static_cast<double>(std::min(i + 1, kLook + 1));
        gain = std::min(smooth, 1.0 - (1.0 - gain) * release);
        if (gain >= 1.0) continue;
        inst[i] = static_cast<float>(inst[i] * gain);
        if (i < voices.size()) voices[i] = static_cast<float>(voices[i] * gain);
    }
}

std::vector<float> Sum(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> s(a);
    for (size_t i = 0; i < b.size() && i < s.size(); ++i) s[i] += b[i];
    return s;
}

void Scale(std::vector<float>& x, double g) {
    for (float& v : x) v = static_cast<float>(v * g);
}

// Limiting under the ceiling with half a decibel to spare, for the rounding to 16 bits and the
// small overshoot the changing gain itself makes.
const double kInnerCeiling = std::pow(10.0, (kCeilingDbtp - 0.5) / 20.0);

}  // namespace

double IntegratedLufs(const std::vector<float>& x) {
    const std::vector<double> y = Weighted(x);
    constexpr size_t kHop = kSampleRate / 10;  // 100 ms
    std::vector<double> hops;
    for (size_t h = 0; (h + 1) * kHop <= y.size(); ++h) {
        double s = 0;
        for (size_t i = h * kHop; i < (h + 1) * kHop; ++i) s += y[i] * y[i];
        hops.push_back(s);
    }
    std::vector<double> blocks;  // mean squares of 400 ms blocks, 75 % overlapping
    for (size_t b = 0; b + 4 <= hops.size(); ++b) {
        const double z = (hops[b] + hops[b + 1] + hops[b + 2] + hops[b + 3]) / (4.0 * kHop);
        if (Lufs(z) > -70.0) blocks.push_back(z);
    }
    if (blocks.empty()) return -70.0;
    double mean = 0;
    for (double z : blocks) mean += z;
    mean /= static_cast<double>(blocks.size());
    const double relative = Lufs(mean) - 10.0;
    double kept = 0;
    size_t count = 0;
    for (double z : blocks) {
        if (Lufs(z) <= relative) continue;
        kept += z;
        ++count;
    }
    return count ? Lufs(kept / static_cast<double>(count)) : -70.0;
}

double SoundLufs(const std::vector<float>& x) {
    if (x.empty()) return -200.0;
    const std::vector<double> y = Weighted(x);
    double s = 0;
    for (double v : y) s += v * v;
    return Lufs(s / static_cast<double>(y.size()));
}

double TruePeakDb(const std::vector<float>& x) {
    const auto peaks = LocalPeaks(x, SamplePeak(x));
    double p = 0;
    for (double v : peaks) p = std::max(p, v);
    return p > 0 ? 20.0 * std::log10(p) : -200.0;
}

void MasterTogether(std::vector<float>& inst, std::vector<float>& voices, double lufs) {
    // Each round sets the loudness, then limits the peaks, which takes a little loudness away;
    // the next round gives it back. A few rounds settle within a tenth of a decibel.
    for (int round = 0; round < 8; ++round) {
        const double now = IntegratedLufs(Sum(inst, voices));
        if (now <= -70.0) return;  // silence stays silence
        const double gainDb = lufs - now;
        if (round > 0 && std::fabs(gainDb) < 0.1) break;
        const double g = std::pow(10.0, gainDb / 20.0);
        Scale(inst, g);
        Scale(voices, g);
        Limit(inst, voices, kInnerCeiling);
    }
}

void MasterSound(std::vector<float>& x, double lufs) {
    std::vector<float> none;
    for (int round = 0; round < 8; ++round) {
        const double now = SoundLufs(x);
        if (now <= -70.0) return;
        const double gainDb = lufs - now;
        if (round > 0 && std::fabs(gainDb) < 0.1) break;
        Scale(x, std::pow(10.0, gainDb / 20.0));
        Limit(x, none, kInnerCeiling);
    }
}

}  // namespace bd::songgen
