#pragma once
// The synthesizer's instruments: drum voices, a subtractive synth, a plucked string, a
// two-operator FM voice and a formant singer. Each renders one event into a buffer by adding.
#include <cstdint>
#include <string>
#include <vector>

namespace bd::songgen {

// A drum: a pitched body (falling from a start pitch), filtered noise, a metallic cluster of
// square waves and a click, each with its own decay.
struct DrumVoice {
    float tone = 0, toneHz = 60, toneStartHz = 150, pitchDecay = 0.03f, toneDecay = 0.25f;
    float noise = 0, noiseDecay = 0.1f, noiseLow = 200, noiseHigh = 9000;
    float metal = 0, metalHz = 400, metalDecay = 0.08f;
    float click = 0;
    int bursts = 1;            // a clap: quick repeats before the main decay
    float drive = 0;
    float level = 1;
};

struct Adsr {
    float attack = 0.005f, decay = 0.2f, sustain = 0.7f, release = 0.1f;
};

// A subtractive voice: mixed oscillators (with unison detune and a sub octave), an amplitude
// envelope, a filter with its own envelope, drive, vibrato and an opening pitch scoop.
struct SynthPatch {
    float saw = 1, square = 0, tri = 0, sine = 0, noise = 0, pw = 0.5f, sub = 0;
    int unison = 1;
    float detune = 0;  // cents between the outer unison voices
    Adsr amp;
    int filter = 1;    // 0 none, 1 low-pass, 2 band-pass, 3 high-pass
    float cutoff = 2000, keytrack = 0, envAmt = 0, fDecay = 0.2f, q = 0.7f;
    float drive = 0;
    float post = 0;    // low-pass after the drive (Hz, 12 dB/octave; 0: none), tames its fizz
    float vibRate = 0, vibDepth = 0, vibDelay = 0.2f;
    float scoop = 0, scoopTime = 0.03f;
    float tremolo = 0, tremRate = 5;
    float gain = 1;
};

// A plucked string (Karplus-Strong): `decay` seconds to fall by 60 dB, `bright` 0 (dull) to 1.
struct PluckPatch {
    float decay = 2, bright = 0.5f, pick = 0.5f, gain = 1, release = 0.08f;
};

// Two-operator FM: modulator at `ratio` × the pitch with an index that decays.
struct FmPatch {
    float ratio = 1, index = 2, indexEnd = 0.3f, indexDecay = 0.3f;
    Adsr amp;
    float gain = 1;
};

enum class InstrumentKind { None, Synth, Pluck, Fm };

// A melodic instrument of a style: its engine and where it plays.
struct Instrument {
    InstrumentKind kind = InstrumentKind::None;
    SynthPatch synth;
    PluckPatch pluck;
    FmPatch fm;
    int centre = 60;     // register centre (MIDI); bass notes are shifted by `centre` - 40
    int voicing = 0;     // chords: 0 nearest to the centre, 1 power (root, fifth, octave), 2 spread
    float strum = 0;     // chords: seconds between strings
    float gate = 0.9f;   // share of the written length held before release
};

// A singer: formant voice with its source, vowels, vibrato and character effects.
struct Singer {
    std::string id;
    int centre = 62;
    float saw = 1, pulse = 0, pw = 0.5f, tri = 0;
    float breath = 0.04f;
    float formantShift = 1;
    std::string vowels = "a";
    float vibRate = 5.5f, vibDepth = 0.25f, vibDelay = 0.15f;
    float scoop = 0.4f;
    char consonant = 'd';   // d, t, b, l, h: the syllable's opening
    float ring = 0, ringHz = 0;
    int crushBits = 0, crushHold = 1;
    float growl = 0;        // rasp: slow random wavering of the source's loudness
    float drive = 0;
    float direct = 0.3f;    // source let through beside the formants: body and a clear fundamental
    float gain = 1;
};

// A drum hit's length in samples (until it has fallen by some 60 dB, at most 3 s).
int64_t DrumLength(const DrumVoice& v);
// Adds one hit. The velocity only scales the finished hit, so hits of one voice and seed
// differ by a factor alone.
void RenderDrum(const DrumVoice& v, int64_t start, float velocity, uint64_t seed, std::vector<float>& out);
void RenderSynth(const SynthPatch& p, double midi, int64_t start, int64_t gate, float velocity, uint64_t seed,
                 std::vector<float>& out);
void RenderPluck(const PluckPatch& p, double midi, int64_t start, int64_t gate, float velocity, uint64_t seed,
                 std::vector<float>& out);
void RenderFm(const FmPatch& p, double midi, int64_t start, int64_t gate, float velocity, std::vector<float>& out);
void RenderNote(const Instrument& inst, double midi, int64_t start, int64_t gate, float velocity, uint64_t seed,
                std::vector<float>& out);

// One sung syllable: starts exactly at `start` with the consonant, holds its vowel for `sustain`
// samples and releases in 15 ms. `vowel` is one of a e i o u.
void RenderSyllable(const Singer& s, double midi, char vowel, int64_t start, int64_t sustain, float velocity,
                    uint64_t seed, std::vector<float>& out);

}  // namespace bd::songgen
