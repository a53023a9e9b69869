#pragma once
// Signal building blocks of the synthesizer: a sine table, band-limited oscillators, a
// state-variable filter, a reverb and an echo. All float, all in a fixed order of operations,
// so a render is the same on every run.
#include <cmath>
#include <cstdint>
#include <vector>

#include "compose.h"

namespace bd::songgen::dsp {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr float kFs = static_cast<float>(kSampleRate);

// sin(2π·phase) from a 4096-entry table with linear interpolation; phase in cycles.
float Sin(double phase);

inline double MidiHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

// Per-sample factor that makes a value fall to 1/e in `seconds`.
inline float DecayFactor(float seconds) {
    return seconds <= 0 ? 0.0f : static_cast<float>(std::exp(-1.0 / (static_cast<double>(seconds) * kSampleRate)));
}

// PolyBLEP correction for a discontinuity at phase 0 (t in [0,1), dt = frequency / rate).
inline float Blep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return static_cast<float>(x + x - x * x - 1.0);
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return static_cast<float>(x * x + x + x + 1.0);
    }
    return 0.0f;
}

inline float Saw(double t, double dt) { return static_cast<float>(2.0 * t - 1.0) - Blep(t, dt); }

inline float Pulse(double t, double dt, double width) {
    double t2 = t + 1.0 - width;
    t2 -= static_cast<double>(static_cast<int64_t>(t2));
    return (t < width ? 1.0f : -1.0f) + Blep(t, dt) - Blep(t2, dt);
}

inline float Triangle(double t) { return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t); }

// Topology-preserving state-variable filter (trapezoidal integration): stable at any setting.
struct Svf {
    float k = 1, a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;
    float lp = 0, bp = 0, hp = 0;

    void Set(float hz, float q) {
        if (hz < 20.0f) hz = 20.0f;
        if (hz > 0.45f * kFs) hz = 0.45f * kFs;
        const float g = static_cast<float>(std::tan(kPi * static_cast<double>(hz) / kSampleRate));
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void Run(float v0) {
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = v0 - k * v1 - v2;
    }
    // Band-pass with a peak gain of one.
    float NormBp() const { return k * bp; }
};

// A mono room: eight damped combs into four all-passes.
class Reverb {
public:
    explicit Reverb(float room = 0.84f, float damp = 0.25f);
    float Run(float in);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    Comb combs_[8];
    AllPass passes_[4];
    float room_, damp_;
};

// Feedback echo with a darkening repeat.
class Echo {
public:
    Echo(int64_t delaySamples, float feedback) : buf_(static_cast<size_t>(delaySamples > 0 ? delaySamples : 1)), feedback_(feedback) {}
    float Run(float in) {
        const float out = buf_[pos_];
        lp_ += 0.35f * (out - lp_);
        buf_[pos_] = in + feedback_ * lp_;
        if (++pos_ == buf_.size()) pos_ = 0;
        return out;
    }

private:
    std::vector<float> buf_;
    size_t pos_ = 0;
    float feedback_;
    float lp_ = 0;
};

// tanh by a rational approximation (within 2 % and exactly ±1 beyond ±3): a saturator does
// not need more, and it costs a division instead of a library call.
inline float Tanh(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// Soft limit: unity below `knee`, then bends smoothly towards ±1.
inline float SoftClip(float x, float knee = 0.7f) {
    const float a = x < 0 ? -x : x;
    if (a <= knee) return x;
    const float room = 1.0f - knee;
    const float y = knee + room * Tanh((a - knee) / room);
    return x < 0 ? -y : y;
}

}  // namespace bd::songgen::dsp
