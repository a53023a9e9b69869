#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "instruments.h"
#include "loudness.h"

namespace bd::songgen {
namespace {

std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * dsp::kFs), 0.0f); }

void Scale(std::vector<float>& x, float peak) {
    float m = 0;
    for (float v : x) m = std::max(m, std::fabs(v));
    // An empty or all-zero buffer has no peak to divide by, so it stays unchanged.
    if (m <= 0) return;
    for (float& v : x) v *= peak / m;
}

// A fade over the last `seconds`, so the sound always ends in silence (a sound that stops at a
// level the ear hears ends with a tick).
void FadeTail(std::vector<float>& x, float seconds) {
    const size_t fade = std::min(x.size(), static_cast<size_t>(seconds * dsp::kFs));
    for (size_t i = 0; i < fade; ++i) x[x.size() - fade + i] *= 1.0f - static_cast<float>(i + 1) / fade;
}

// A mallet tone: bright FM strike with a quick decay.
void Mallet(std::vector<float>& out, double midi, float at, float level, float decay) {
    FmPatch p{3.0f, 2.5f, 0.2f, 0.05f, Adsr{0.001f, decay, 0.0f, 0.03f}, level};
    RenderFm(p, midi, static_cast<int64_t>(at * dsp::kFs), static_cast<int64_t>(decay * 4 * dsp::kFs), 1.0f, out);
    // The second layer has 0.8 of the strike's level but 1.5 times its decay, so it outlasts the
    // strike: a decay of 0.08 s becomes 0.12 s.
    FmPatch body{1.0f, 0.6f, 0.1f, 0.1f, Adsr{0.001f, decay * 1.5f, 0.0f, 0.03f}, level * 0.8f};
    RenderFm(body, midi, static_cast<int64_t>(at * dsp::kFs), static_cast<int64_t>(decay * 4 * dsp::kFs), 1.0f, out);
}

void Thump(std::vector<float>& out, float level) {
    DrumVoice k;
    k.tone = 1;
    k.toneHz = 55;
    k.toneStartHz = 140;
    k.pitchDecay = 0.025f;
    k.toneDecay = 0.07f;
    k.click = 0.15f;
    RenderDrum(k, 0, level, 7, out);
}

std::vector<float> Count(double midi) {
    std::vector<float> x = Silence(0.45f);
    Thump(x, 0.6f);
    Mallet(x, midi, 0, 0.8f, 0.09f);
    Mallet(x, midi + 12, 0, 0.25f, 0.05f);
    FadeTail(x, 0.03f);
    Scale(x, 0.7f);
    return x;
}

std::vector<float> Go() {
    std::vector<float> x = Silence(0.65f);
    Thump(x, 1.0f);
    for (int note : {81, 85, 88, 93}) Mallet(x, note, 0, 0.6f, 0.18f);
    SynthPatch stab;
    stab.saw = 1;
    stab.unison = 3;
    stab.detune = 18;
    stab.amp = Adsr{0.003f, 0.25f, 0.0f, 0.05f};
    stab.cutoff = 1500;
    stab.envAmt = 4000;
    stab.fDecay = 0.12f;
    for (int note : {69, 73, 76}) RenderSynth(stab, note, 0, static_cast<int64_t>(0.5f * dsp::kFs), 0.5f, note, x);
    DrumVoice swoosh;
    swoosh.noise = 0.5f;
    swoosh.noiseLow = 3000;
    swoosh.noiseHigh = 10000;
    swoosh.noiseDecay = 0.12f;
    RenderDrum(swoosh, 0, 0.6f, 11, x);
    FadeTail(x, 0.06f);
    Scale(x, 0.8f);
    return x;
}

std::vector<float> Confirm() {
    std::vector<float> x = Silence(0.32f);
    Mallet(x, 76, 0, 0.7f, 0.08f);
    Mallet(x, 83, 0.07f, 0.8f, 0.12f);
    Mallet(x, 88, 0.07f, 0.3f, 0.1f);
    FadeTail(x, 0.06f);
    Scale(x, 0.6f);
    return x;
}

std::vector<float> Cancel() {
    std::vector<float> x = Silence(0.16f);
    Mallet(x, 81, 0, 0.6f, 0.04f);
    Mallet(x, 76, 0.045f, 0.5f, 0.05f);
    FadeTail(x, 0.04f);
    Scale(x, 0.45f);
    return x;
}

// A 12 ms soft tick: short enough to finish before the next frame's tick starts it again.
std::vector<float> PixelText() {
    std::vector<float> x = Silence(0.012f);
    const float decay = dsp::DecayFactor(0.003f);
    float env = 1;
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        // The phase counts cycles, so its fraction is the position within one wave.
        phase += 1250.0 / dsp::kFs;
        const float attack = i < 22 ? static_cast<float>(i) / 22.0f : 1.0f;
        // The last 44 samples ramp down, the final one to 1/44 of its level.
        const float tail = i + 44 > x.size() ? static_cast<float>(x.size() - i) / 44.0f : 1.0f;
        x[i] = dsp::Triangle(phase - std::floor(phase)) * env * attack * tail;
        env *= decay;
    }
    Scale(x, 0.25f);
    return x;
}

}  // namespace

std::vector<float> RenderMetronome(int firstMs, int periodMs, int clicks) {
    const float period = periodMs / 1000.0f;
    const float first = firstMs / 1000.0f;
    // Leaves one period after the last click's start: first 500 ms, period 500 ms and 4 clicks
    // give 2.5 s, with clicks at 0.5, 1, 1.5 and 2 s.
    std::vector<float> x = Silence(first + period * clicks);
    for (int i = 0; i < clicks; ++i) {
        // A click starts exactly on its sample: the calibration measures taps against it.
        const auto at = static_cast<size_t>(std::lround((first + period * i) * dsp::kFs));
        // The accent is a higher pitch, not a higher level.
        const double hz = i % 4 == 0 ? 1760.0 : 1320.0;
        const size_t length = static_cast<size_t>(0.03f * dsp::kFs);
        const float decay = dsp::DecayFactor(0.008f);
        float env = 1;
        double phase = 0;
        for (size_t k = 0; k < length && at + k < x.size(); ++k) {
            phase += hz / dsp::kFs;
            x[at + k] += static_cast<float>(std::sin(2 * M_PI * phase)) * env;
            env *= decay;
        }
    }
    Scale(x, 0.5f);
    return x;
}

std::vector<std::pair<std::string, std::vector<float>>> RenderEffects() {
    std::vector<std::pair<std::string, std::vector<float>>> out = {
        {"Intro1", Count(69)},  {"Intro2", Count(73)},      {"Intro3", Count(76)}, {"IntroGo", Go()},
        {"Confirm-Menu", Confirm()}, {"Cancel-Menu", Cancel()}, {"Pixel-Text", PixelText()},
    };
    // The name selects the loudness, so renaming an entry here means updating EffectLufs too.
    for (auto& [name, samples] : out) MasterSound(samples, EffectLufs(name));
    return out;
}

double EffectLufs(const std::string& name) {
    // The typing tick sounds once a character while a dialogue line types: it sits well under
    // the music. The count-down and the menu's sounds are as loud as the songs.
    return name == "Pixel-Text" ? kTargetLufs - 10.0 : kTargetLufs;
}

}  // namespace bd::songgen
