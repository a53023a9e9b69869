/*
 * Renders drum hits, pitched notes and sung syllables by adding them into a buffer the caller
 * owns, so overlapping sounds simply sum. The renderers share one path: clip the length to the
 * buffer, set up oscillators and filters as locals, then shape and scale sample by sample.
 * RenderNote chooses among the three pitched ones. No state outlives a call and noise comes from
 * the given seed, so equal arguments add equal samples. `start` must not be negative, because only
 * the end is clipped.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "prng.h"

namespace bd::songgen {
namespace {

using dsp::kFs;

// In a buffer of 1000 samples, a start of 900 and a length of 200 end at 1000. A start beyond the
// buffer gives an end before the start; the sample count is then negative and the render loops do
// not run.
int64_t EndOf(int64_t start, int64_t length, const std::vector<float>& out) {
    return std::min<int64_t>(start + length, static_cast<int64_t>(out.size()));
}

// Amplitude of an ADSR envelope, stepped once per sample.
struct EnvState {
    // Held by reference, so the patch must outlive the envelope.
    const Adsr& a;
    int64_t gate;
    int64_t attackN, releaseN;
    // The part of the drop from peak to sustain still to go, falling from 1 towards 0.
    float decayLeft = 1, decayMul;
    // The -1 in `atGate` means that the release has not begun; real levels are expected to be zero
    // or more.
    float level = 0, atGate = -1;

    // At least one sample of attack and release keeps the divisions in At away from zero.
    EnvState(const Adsr& adsr, int64_t gateSamples)
        : a(adsr), gate(gateSamples),
          attackN(std::max<int64_t>(1, static_cast<int64_t>(adsr.attack * kFs))),
          releaseN(std::max<int64_t>(1, static_cast<int64_t>(adsr.release * kFs))),
          decayMul(dsp::DecayFactor(adsr.decay)) {}

    // Must be called with `i` rising by one from 0, because the decay moves one step per call.
    // With a sustain of 0.6 and half of the decay left, the level is 0.6 + 0.4 * 0.5 = 0.8.
    float At(int64_t i) {
        if (i < gate) {
            if (i < attackN) {
                level = static_cast<float>(i) / static_cast<float>(attackN);
            } else {
                level = a.sustain + (1.0f - a.sustain) * decayLeft;
                decayLeft *= decayMul;
            }
            return level;
        }
        // The release starts from the last level reached, so a note let go in mid-attack fades
        // from there without a jump. With a gate of zero that level is 0 and the note is silent.
        if (atGate < 0) atGate = level;
        const int64_t r = i - gate;
        if (r >= releaseN) return 0;
        return atGate * (1.0f - static_cast<float>(r) / static_cast<float>(releaseN));
    }
    int64_t Length() const { return gate + releaseN; }
};

// Centre frequencies in Hz and mix gains of the three resonances that shape a vowel.
struct Formants {
    float f[3];
    float g[3];
};

Formants Vowel(char v) {
    switch (v) {
        case 'e': return {{450, 1900, 2600}, {1.0f, 0.40f, 0.25f}};
        case 'i': return {{300, 2300, 3000}, {1.0f, 0.30f, 0.20f}};
        case 'o': return {{480, 800, 2830}, {1.0f, 0.45f, 0.15f}};
        case 'u': return {{330, 700, 2500}, {1.0f, 0.25f, 0.10f}};
        // Covers 'a' and also any letter without a case of its own.
        default: return {{800, 1150, 2800}, {1.0f, 0.50f, 0.25f}};
    }
}

}  // namespace

// Seven decay times bring a layer down to e^-7, about -61 dB, so the cut at the end is inaudible.
// Layers at zero level do not count, and the floor of 0.01 s leaves 70 ms for a drum with just a
// click. A noise decay of 0.1 s with three bursts gives 0.7 + 0.027 = 0.727 s.
int64_t DrumLength(const DrumVoice& v) {
    float longest = 0.01f;
    if (v.tone > 0) longest = std::max(longest, v.toneDecay);
    if (v.noise > 0) longest = std::max(longest, v.noiseDecay);
    if (v.metal > 0) longest = std::max(longest, v.metalDecay);
    return std::min<int64_t>(static_cast<int64_t>((longest * 7.0f + 0.009f * v.bursts) * kFs), 3 * kSampleRate);
}

void RenderDrum(const DrumVoice& v, int64_t start, float velocity, uint64_t seed, std::vector<float>& out) {
    // DrumLength adds the same 0.009 s per burst, so the two values must change together.
    const float burstGap = 0.009f;
    const int64_t burstN = static_cast<int64_t>(burstGap * kFs);
    const int64_t end = EndOf(start, DrumLength(v), out);
    Rng rng(seed);
    dsp::Svf hp, lp, metalHp;
    hp.Set(v.noiseLow, 0.7f);
    lp.Set(v.noiseHigh, 0.7f);
    // The high-pass keeps mainly the upper harmonics of the six squares, whose uneven ratios give
    // a metallic sound without a clear pitch.
    metalHp.Set(std::max(3000.0f, v.metalHz * 5.0f), 0.7f);
    static const double kMetalRatios[6] = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
    double metalPhase[6] = {0, 0.13, 0.29, 0.41, 0.57, 0.73};
    double tonePhase = 0, clickPhase = 0;
    // The pitch falls exponentially from toneStartHz to toneHz. From 150 to 50 Hz the offset
    // starts at 100 and is about 37 after one pitchDecay, so the tone is then near 87 Hz.
    float pitchOff = v.toneStartHz - v.toneHz;
    const float pitchMul = dsp::DecayFactor(v.pitchDecay);
    float toneEnv = 1, noiseEnv = 1, metalEnv = 1, clickEnv = 1;
    const float toneMul = dsp::DecayFactor(v.toneDecay), noiseMul = dsp::DecayFactor(v.noiseDecay);
    const float burstMul = dsp::DecayFactor(0.004f), metalMul = dsp::DecayFactor(v.metalDecay);
    const float clickMul = dsp::DecayFactor(0.0008f);
    // With three bursts the noise restarts at 0, burstN and 2 * burstN. The earlier ones fade with
    // the short 4 ms decay, and the last rings out with noiseDecay. A single burst makes this 0.
    const int64_t lastBurst = burstN * (v.bursts - 1);
    // Undoes the level change of the saturator, so an input of 1 still comes out as 1 at any
    // drive.
    const float driveNorm = v.drive > 0 ? 1.0f / dsp::Tanh(v.drive) : 1.0f;
    const float gain = velocity * v.level;
    for (int64_t i = 0, n = end - start; i < n; ++i) {
        float s = 0;
        if (v.tone > 0) {
            tonePhase += (v.toneHz + pitchOff) / kFs;
            pitchOff *= pitchMul;
            s += v.tone * toneEnv * dsp::Sin(tonePhase);
            toneEnv *= toneMul;
        }
        if (v.noise > 0) {
            if (i < lastBurst && i % burstN == 0) noiseEnv = 1;
            if (i == lastBurst) noiseEnv = 1;
            hp.Run(rng.Signed());
            lp.Run(hp.hp);
            s += v.noise * noiseEnv * lp.lp;
            noiseEnv *= i < lastBurst ? burstMul : noiseMul;
        }
        if (v.metal > 0) {
            float m = 0;
            for (int k = 0; k < 6; ++k) {
                metalPhase[k] += v.metalHz * kMetalRatios[k] / kFs;
                if (metalPhase[k] >= 1.0) metalPhase[k] -= 1.0;
                m += metalPhase[k] < 0.5 ? 1.0f : -1.0f;
            }
            metalHp.Run(m * (1.0f / 6.0f));
            s += v.metal * metalEnv * metalHp.hp;
            metalEnv *= metalMul;
        }
        if (v.click > 0) {
            clickPhase += 1800.0 / kFs;
            s += v.click * clickEnv * dsp::Sin(clickPhase);
            clickEnv *= clickMul;
        }
        if (v.drive > 0) s = dsp::Tanh(v.drive * s) * driveNorm;
        // A fade-in over 16 samples avoids a click where the drum enters the mix.
        const float ramp = i < 16 ? static_cast<float>(i) / 16.0f : 1.0f;
        out[start + i] += s * gain * ramp;
    }
}

void RenderSynth(const SynthPatch& p, double midi, int64_t start, int64_t gate, float velocity, uint64_t seed,
                 std::vector<float>& out) {
    EnvState env(p.amp, gate);
    const int64_t end = EndOf(start, env.Length(), out);
    Rng rng(seed);
    // `phase` and `ratio` have room for seven voices, and at least one is needed.
    const int u = std::max(1, std::min(p.unison, 7));
    double phase[7], ratio[7];
    for (int k = 0; k < u; ++k) {
        // Spreads the voices evenly around the note: three voices with a detune of 12 cents sit at
        // -6, 0 and +6. A single voice is a separate case because u - 1 would be zero.
        const double cents = u == 1 ? 0.0 : -p.detune / 2.0 + p.detune * k / (u - 1);
        ratio[k] = std::exp2(cents / 1200.0);
        phase[k] = u == 1 ? 0.0 : rng.Unit();
    }
    // Voices with random phases add in power rather than in amplitude, so dividing by the square
    // root keeps the loudness roughly even as unison changes.
    const float norm = 1.0f / std::sqrt(static_cast<float>(u));
    double subPhase = 0;
    dsp::Svf filter;
    float fEnv = 1;
    const float fMul = dsp::DecayFactor(p.fDecay);
    const float driveNorm = p.drive > 0 ? 1.0f / dsp::Tanh(p.drive) : 1.0f;
    const float gain = velocity * p.gain;
    double hz = dsp::MidiHz(midi), dt = hz / kFs;
    // Stays at the written pitch, so that scoop and vibrato do not move the key-tracked cutoff.
    const double baseHz = hz;
    // Turns a cutoff in Hz into a one-pole coefficient through its time constant, 1 / (2 * pi *
    // f).
    const float postK = p.post > 0 ? 1.0f - dsp::DecayFactor(1.0f / (2.0f * static_cast<float>(dsp::kPi) * p.post)) : 0.0f;
    float post1 = 0, post2 = 0;
    for (int64_t i = 0, n = end - start; i < n; ++i) {
        const float t = static_cast<float>(i) / kFs;
        // Pitch and filter are refreshed every 16 samples, because exp2, pow and tan are costly.
        // The oscillators and `fEnv` still advance on each sample.
        if ((i & 15) == 0) {
            double pitch = midi;
            // A scoop of 2 over 0.1 s starts two semitones low and is one semitone low after 0.05
            // s.
            if (p.scoop != 0 && t < p.scoopTime) pitch -= p.scoop * (1.0f - t / p.scoopTime);
            if (p.vibDepth > 0 && t > p.vibDelay) {
                const float ramp = std::min(1.0f, (t - p.vibDelay) / 0.15f);
                pitch += p.vibDepth * ramp * dsp::Sin(p.vibRate * t);
            }
            hz = dsp::MidiHz(pitch);
            dt = hz / kFs;
            if (p.filter != 0) {
                float fc = p.cutoff + p.envAmt * fEnv;
                // 261.63 Hz is middle C. With a keytrack of 1 the cutoff doubles for each octave
                // above it, and Svf::Set limits the result to its own range.
                if (p.keytrack != 0) fc *= static_cast<float>(std::pow(baseHz / 261.63, p.keytrack));
                filter.Set(fc, p.q);
            }
        }
        fEnv *= fMul;
        float x = 0;
        for (int k = 0; k < u; ++k) {
            const double d = dt * ratio[k];
            const double ph = phase[k];
            float o = 0;
            if (p.saw != 0) o += p.saw * dsp::Saw(ph, d);
            if (p.square != 0) o += p.square * dsp::Pulse(ph, d, p.pw);
            if (p.tri != 0) o += p.tri * dsp::Triangle(ph);
            if (p.sine != 0) o += p.sine * dsp::Sin(ph);
            x += o;
            phase[k] = ph + d;
            if (phase[k] >= 1.0) phase[k] -= 1.0;
        }
        x *= norm;
        if (p.sub != 0) {
            // Half the phase step makes a square one octave below the note.
            x += p.sub * dsp::Pulse(subPhase, dt * 0.5, 0.5);
            subPhase += dt * 0.5;
            if (subPhase >= 1.0) subPhase -= 1.0;
        }
        if (p.noise != 0) x += p.noise * rng.Signed();
        if (p.filter != 0) {
            filter.Run(x);
            // 1 selects low-pass, 2 band-pass, and other non-zero values high-pass.
            x = p.filter == 1 ? filter.lp : p.filter == 2 ? filter.NormBp() : filter.hp;
        }
        if (p.drive > 0) x = dsp::Tanh(p.drive * x) * driveNorm;
        if (p.post > 0) {
            post1 += postK * (x - post1);
            post2 += postK * (post1 - post2);
            x = post2;
        }
        if (p.tremolo > 0) x *= 1.0f - p.tremolo * (0.5f + 0.5f * dsp::Sin(p.tremRate * t));
        out[start + i] += x * env.At(i) * gain;
    }
}

// A plucked string after Karplus and Strong: a burst of noise circulates in a delay one period
// long and loses brightness on each pass. It is built in its own buffer because the loop reads
// back earlier samples, and in `out` those would include other notes.
void RenderPluck(const PluckPatch& p, double midi, int64_t start, int64_t gate, float velocity, uint64_t seed,
                 std::vector<float>& out) {
    const double hz = dsp::MidiHz(midi);
    // The averaging in the loop delays the sound by 0.5 * (1 - bright) samples, so the delay line
    // is shorter by that much to keep the string in tune.
    const double period = kFs / hz - 0.5 * (1.0 - p.bright);
    const int n0 = std::max(2, static_cast<int>(period));
    // A period of 100.25 samples becomes a delay of 100 plus a fraction of 0.25, which is read
    // between two neighbouring samples.
    const float frac = static_cast<float>(period - n0);
    const int64_t releaseN = static_cast<int64_t>(p.release * kFs);
    const int64_t length = std::min<int64_t>(gate + releaseN, static_cast<int64_t>(p.decay * 1.2f * kFs) + n0 + 2);
    const int64_t end = EndOf(start, length, out);
    const int64_t n = end - start;
    if (n <= 0) return;
    std::vector<float> y(static_cast<size_t>(n));
    Rng rng(seed);
    // Excitation: one period and a sample of low-passed noise, without DC.
    const int excite = std::min<int64_t>(n0 + 1, n);
    float lpState = 0, mean = 0;
    const float a = 0.15f + 0.85f * p.pick;
    for (int i = 0; i < excite; ++i) {
        lpState += a * (rng.Signed() - lpState);
        y[i] = lpState;
        mean += lpState;
    }
    // The loop filter passes a constant offset unchanged, so it would linger as long as the
    // string; it is taken out first.
    mean /= static_cast<float>(excite);
    for (int i = 0; i < excite; ++i) y[i] -= mean;
    // The sound passes the loop hz * decay times in `decay` seconds, and this gain brings it to a
    // thousandth (-60 dB) by then. At 100 Hz and 2 s that is 200 passes at about 0.966.
    const float g = static_cast<float>(std::pow(10.0, -3.0 / (hz * p.decay)));
    float prev = 0;
    for (int64_t i = excite; i < n; ++i) {
        const float d = y[i - n0] * (1.0f - frac) + y[i - n0 - 1] * frac;
        const float filtered = p.bright * d + (1.0f - p.bright) * 0.5f * (d + prev);
        prev = d;
        y[i] = g * filtered;
    }
    const float gain = velocity * p.gain;
    for (int64_t i = 0; i < n; ++i) {
        float e = 1;
        // `length` is at most gate + releaseN, so the fade stays above zero within the loop.
        if (i >= gate) e = releaseN > 0 ? 1.0f - static_cast<float>(i - gate) / static_cast<float>(releaseN) : 0.0f;
        if (i < 8) e *= static_cast<float>(i) / 8.0f;
        out[start + i] += y[i] * e * gain;
    }
}

void RenderFm(const FmPatch& p, double midi, int64_t start, int64_t gate, float velocity, std::vector<float>& out) {
    EnvState env(p.amp, gate);
    const int64_t end = EndOf(start, env.Length(), out);
    const double hz = dsp::MidiHz(midi);
    const double dc = hz / kFs, dm = hz * p.ratio / kFs;
    double pc = 0, pm = 0;
    // The modulation starts at `index` and settles to `indexEnd`, so the tone is brightest at its
    // start when `index` is the larger.
    float idx = p.index - p.indexEnd;
    const float idxMul = dsp::DecayFactor(p.indexDecay);
    const float gain = velocity * p.gain;
    // The index is in radians, but dsp::Sin takes cycles.
    const float toCycles = static_cast<float>(1.0 / (2.0 * dsp::kPi));
    for (int64_t i = 0, n = end - start; i < n; ++i) {
        const float mod = (p.indexEnd + idx) * dsp::Sin(pm) * toCycles;
        const float x = dsp::Sin(pc + mod);
        idx *= idxMul;
        pc += dc;
        pm += dm;
        if (pc >= 1.0) pc -= 1.0;
        if (pm >= 1.0) pm -= 1.0;
        out[start + i] += x * env.At(i) * gain;
    }
}

// The seed is not passed to the FM voice, which uses no noise. An instrument of kind None adds
// nothing.
void RenderNote(const Instrument& inst, double midi, int64_t start, int64_t gate, float velocity, uint64_t seed,
                std::vector<float>& out) {
    switch (inst.kind) {
        case InstrumentKind::Synth: RenderSynth(inst.synth, midi, start, gate, velocity, seed, out); break;
        case InstrumentKind::Pluck: RenderPluck(inst.pluck, midi, start, gate, velocity, seed, out); break;
        case InstrumentKind::Fm: RenderFm(inst.fm, midi, start, gate, velocity, out); break;
        case InstrumentKind::None: break;
    }
}

// A buzzing source runs through three parallel band-passes whose centres glide from the
// consonant's position to the vowel's, with a short consonant burst added on top. Ring modulation,
// drive and bit reduction then act on voice and burst together.
void RenderSyllable(const Singer& s, double midi, char vowel, int64_t start, int64_t sustain, float velocity,
                    uint64_t seed, std::vector<float>& out) {
    const int64_t releaseN = static_cast<int64_t>(0.015f * kFs);
    const int64_t end = EndOf(start, sustain + releaseN, out);
    Rng rng(seed);
    Formants target = Vowel(vowel);
    // The first resonance starts an octave low and rises as the mouth opens. The default case
    // below puts it back on target, so 'h' and unlisted consonants begin on the vowel itself.
    float from[3] = {target.f[0] * 0.5f, target.f[1], target.f[2]};
    switch (s.consonant) {
        case 'd': case 't': from[1] = 1700; break;
        case 'b': from[1] = target.f[1] * 0.7f; break;
        case 'l': from[0] = target.f[0] * 0.7f; from[1] = 1100; break;
        default: from[0] = target.f[0]; break;
    }
    for (int k = 0; k < 3; ++k) {
        target.f[k] *= s.formantShift;
        from[k] *= s.formantShift;
    }
    static const float kBandwidth[3] = {80, 100, 130};
    dsp::Svf f[3];
    dsp::Svf burstHp;
    float burstLevel = 0, burstDecay = 0.01f, burstHz = 2500;
    switch (s.consonant) {
        case 'd': burstLevel = 0.35f; burstDecay = 0.008f; burstHz = 2500; break;
        case 't': burstLevel = 0.45f; burstDecay = 0.012f; burstHz = 4000; break;
        // 'b' sets no burstHz because its burst is a 140 Hz sine, not filtered noise.
        case 'b': burstLevel = 0.5f; burstDecay = 0.010f; break;
        case 'h': burstLevel = 0.35f; burstDecay = 0.02f; burstHz = 1200; break;
        case 'l': burstLevel = 0.25f; burstDecay = 0.006f; burstHz = 700; break;
        default: break;
    }
    burstHp.Set(burstHz, 0.7f);
    float burstEnv = 1;
    const float burstMul = dsp::DecayFactor(burstDecay);
    // Every syllable opens within a few milliseconds, so it is heard exactly on its note.
    const int64_t attackN = static_cast<int64_t>((s.consonant == 'l' ? 0.005f : 0.004f) * kFs);
    const float bodyMul = dsp::DecayFactor(0.25f);
    float body = 1;
    double phase = 0, thump = 0;
    float rasp = 0;
    const float raspK = 1.0f - dsp::DecayFactor(1.0f / (2.0f * static_cast<float>(dsp::kPi) * 90.0f));
    double hz = dsp::MidiHz(midi), dt = hz / kFs;
    const float driveNorm = s.drive > 0 ? 1.0f / dsp::Tanh(s.drive) : 1.0f;
    // Quantising steps per unit of amplitude: 4 bits give 8 steps, so values round to multiples of
    // 0.125. Zero switches the effect off.
    const float crushQ = s.crushBits > 0 ? static_cast<float>(1 << (s.crushBits - 1)) : 0.0f;
    float held = 0;
    // One-pole low-passes: the source tilt (above ~1.5 kHz) and a gentle top cut (7 kHz).
    const float tiltK = 1.0f - dsp::DecayFactor(1.0f / (2.0f * static_cast<float>(dsp::kPi) * 1500.0f));
    const float topK = 1.0f - dsp::DecayFactor(1.0f / (2.0f * static_cast<float>(dsp::kPi) * 7000.0f));
    float tilt = 0, top = 0;
    const float gain = velocity * s.gain;
    for (int64_t i = 0, n = end - start; i < n; ++i) {
        const float t = static_cast<float>(i) / kFs;
        if ((i & 15) == 0) {
            double pitch = midi;
            if (t < 0.05f) pitch -= s.scoop * (1.0f - t / 0.05f);
            if (s.vibDepth > 0 && t > s.vibDelay) {
                const float ramp = std::min(1.0f, (t - s.vibDelay) / 0.15f);
                pitch += s.vibDepth * ramp * dsp::Sin(s.vibRate * t);
            }
            hz = dsp::MidiHz(pitch);
            dt = hz / kFs;
            float k = std::min(1.0f, t / 0.035f);
            // Eases the 35 ms glide in and out: a quarter of the way through, the resonances have
            // moved about 16 %.
            k = k * k * (3.0f - 2.0f * k);
            for (int j = 0; j < 3; ++j) {
                const float fc = from[j] + (target.f[j] - from[j]) * k;
                // Q is centre over bandwidth, so 800 Hz with 80 Hz gives 10. The shift scales both
                // and cancels out, and the floor of 2 keeps low resonances from getting too broad.
                f[j].Set(fc, std::max(2.0f, fc / (kBandwidth[j] * s.formantShift)));
            }
        }
        float src = 0;
        if (s.saw != 0) src += s.saw * dsp::Saw(phase, dt);
        if (s.pulse != 0) src += s.pulse * dsp::Pulse(phase, dt, s.pw);
        if (s.tri != 0) src += s.tri * dsp::Triangle(phase);
        if (s.growl != 0) {
            // Rasp: the source's loudness wavers with slow noise (below ~90 Hz), a rough voice
            // that keeps its pitch (a sub-octave would move it).
            rasp += raspK * (rng.Signed() - rasp);
            src *= 1.0f + s.growl * 6.0f * rasp;
        }
        // A voice's source falls off faster than a saw: tilt it, then add the breath, which
        // only reaches the output through the formants.
        tilt += tiltK * (src - tilt);
        src = tilt;
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        float v = s.direct * src;
        const float voiced = src + s.breath * rng.Signed();
        for (int j = 0; j < 3; ++j) {
            f[j].Run(voiced);
            v += target.g[j] * f[j].NormBp();
        }
        top += topK * (v - top);
        v = top;
        float env = i < attackN ? static_cast<float>(i) / static_cast<float>(attackN) : 1.0f;
        // The voice settles from full level towards 85 % with a time constant of 0.25 s, which
        // stresses the start of the syllable.
        env *= 0.85f + 0.15f * body;
        body *= bodyMul;
        if (i >= sustain) env *= 1.0f - static_cast<float>(i - sustain) / static_cast<float>(releaseN);
        v *= env;
        if (burstLevel > 0) {
            float b;
            if (s.consonant == 'b') {
                thump += 140.0 / kFs;
                b = dsp::Sin(thump);
            } else {
                burstHp.Run(rng.Signed());
                b = burstHp.hp;
            }
            // The burst is added after the envelope, so the consonant is heard while the vowel is
            // still opening. Its own ramp takes 8 samples to avoid a click.
            v += burstLevel * burstEnv * b * (i < 8 ? static_cast<float>(i + 1) / 8.0f : 1.0f);
            burstEnv *= burstMul;
        }
        if (s.ring > 0) v *= (1.0f - s.ring) + s.ring * dsp::Sin(s.ringHz * t);
        if (s.drive > 0) v = dsp::Tanh(s.drive * v) * driveNorm;
        if (crushQ > 0) {
            // Keeps one rounded value for crushHold samples, which lowers the effective sample
            // rate. crushHold must not be zero when crushBits is set.
            if (i % s.crushHold == 0) held = std::round(v * crushQ) / crushQ;
            v = held;
        }
        out[start + i] += v * gain;
    }
}

}  // namespace bd::songgen
