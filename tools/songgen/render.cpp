/*
 * Turns a composed score into two float tracks, instrumental and voice. Notes and drum hits are
 * added into five separate stems, which are brought to the style's levels, ducked under the kicks,
 * echoed and then summed through a room reverb. Render drives this in a fixed order, because each
 * stage works on the result of the one before it. The voice track is built afterwards from the
 * sung notes, and both tracks end in a joint mastering step. Random choices take their seeds from
 * the song's seed, a stream number for the purpose and an event index, so one event's sound does
 * not depend on how many random numbers another used.
 */
#include "render.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "instruments.h"
#include "loudness.h"
#include "prng.h"
#include "styles.h"

namespace bd::songgen {
namespace {

// The balance of the two tracks: each is brought to its own level and softly limited, before
// both are mastered together (MasterTogether) to the loudness every song has.
constexpr float kMasterLevel = 0.15f, kMasterCeiling = 0.75f;
constexpr float kVoiceLevel = 0.12f, kVoiceCeiling = 0.62f;
// Extra time rendered past the end of a looping song, so that notes and echoes still sounding
// there can be folded back onto its start.
constexpr int64_t kLoopTail = 3 * kSampleRate;

// Scales the signal in place by the ratio of the target to its measured loudness. Silence measures
// 0 and is left alone, which also avoids dividing by zero; so is a signal shorter than one
// measuring block.
void NormalizeTo(std::vector<float>& x, float target) {
    const float r = ActiveRms(x);
    if (r <= 0) return;
    const float g = target / r;
    for (float& v : x) v *= g;
}

// The notes of a chord for a comping instrument.
std::vector<int> Voicing(const Chord& chord, const Instrument& inst) {
    std::vector<int> notes;
    const int root = NearestMidi(chord.root, inst.centre);
    if (inst.voicing == 1) {  // power chord: root, fifth, octave
        // The chord's own tones are ignored here, so a minor and a major chord on the same root
        // give the same three notes.
        notes = {root, root + 7, root + 12};
    } else {
        // Uses at most the first four tones, each placed on its own around the instrument's
        // centre. The modulo folds tones beyond the octave: a ninth of 14 over root 0 becomes
        // pitch class 2.
        for (size_t i = 0; i < chord.tones.size() && i < 4; ++i) {
            notes.push_back(NearestMidi((chord.root + chord.tones[i]) % 12, inst.centre));
        }
        std::sort(notes.begin(), notes.end());
        // std::unique drops only neighbouring duplicates, so the sort has to come first.
        notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
        // No semitone rubs inside a close chord (a major seventh under its root): the upper
        // note of such a pair goes down an octave.
        for (size_t i = 1; i < notes.size(); ++i) {
            // For 59, 60, 64, 67 the 60 drops to 48, giving 48, 59, 64, 67. The move can create a
            // new close pair, so the notes are sorted again and i = 0 restarts the scan at index
            // 1.
            if (notes[i] - notes[i - 1] == 1) {
                notes[i] -= 12;
                std::sort(notes.begin(), notes.end());
                i = 0;
            }
        }
        // The bass goes in after the semitone pass, so it is neither moved by it nor compared with
        // the chord notes.
        if (inst.voicing == 2) notes.insert(notes.begin(), NearestMidi(chord.bass, inst.centre - 12));
    }
    return notes;
}

// Normalises a finished track and limits it softly under `ceiling`; peaks far above the
// ceiling are first brought down, so that the limiter never has to flatten them.
void Master(std::vector<float>& x, float level, float ceiling) {
    NormalizeTo(x, level);
    float peak = 0;
    for (float v : x) peak = std::max(peak, v < 0 ? -v : v);
    // With a ceiling of 0.75 the threshold is 0.975, so a peak of 1.95 gets a gain of 0.5. Lower
    // peaks pass at unity gain and are left to the soft clipper.
    const float gain = peak > 1.3f * ceiling ? 1.3f * ceiling / peak : 1.0f;
    for (float& v : x) v = ceiling * dsp::SoftClip(gain * v / ceiling, 0.75f);
}

// Length in samples of a run of steps, taken as the difference of two grid positions, so a note's
// span ends exactly where the following step begins.
int64_t Span(const Timing& t, int64_t step, int length) { return t.StepSample(step + length) - t.StepSample(step); }

}  // namespace

// Measures whole blocks that do not overlap; a remainder shorter than 2048 samples is not counted.
// Dropping near-silent blocks keeps long rests from pulling the result down.
float ActiveRms(const std::vector<float>& x) {
    constexpr size_t kBlock = 2048;
    std::vector<float> blocks;
    for (size_t b = 0; b + kBlock <= x.size(); b += kBlock) {
        double sum = 0;
        for (size_t i = b; i < b + kBlock; ++i) sum += static_cast<double>(x[i]) * x[i];
        const float r = static_cast<float>(std::sqrt(sum / kBlock));
        if (r > 1e-4f) blocks.push_back(r);
    }
    if (blocks.empty()) return 0;
    std::sort(blocks.begin(), blocks.end());
    // With 20 blocks the index is 18, the second loudest, so a single extreme block does not set
    // the level.
    return blocks[std::min(blocks.size() - 1, blocks.size() * 9 / 10)];
}

std::vector<int16_t> ToPcm(const std::vector<float>& x) {
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        // Clamping before the scaling keeps the cast in range. The output runs from -32767 to
        // 32767, symmetric around zero.
        const float v = std::clamp(x[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

std::optional<Tracks> Render(const Score& score, std::vector<std::string>& errors) {
    const SongDesc& desc = score.desc;
    const Style* style = FindStyle(desc.style);
    if (!style) {
        errors.push_back(desc.file + ": unknown style \"" + desc.style + "\"");
        return std::nullopt;
    }
    const Singer* opponent = desc.opponent.empty() ? nullptr : FindSinger(desc.opponent);
    const Singer* player = FindSinger("player");
    // Singers matter only if something is sung, so an instrumental song passes without an
    // opponent.
    if (!score.sung.empty() && (!opponent || !player)) {
        errors.push_back(desc.file + ": unknown singer \"" + desc.opponent + "\"");
        return std::nullopt;
    }
    const Timing& t = score.timing;
    const int64_t length = score.lengthSamples;
    const int64_t renderLength = length + (desc.loop ? kLoopTail : 0);
    const size_t n = static_cast<size_t>(renderLength);
    // One stem for each role, kept apart until the mix because levels, ducking, echo and reverb
    // sends differ between them.
    std::vector<float> drums(n), bass(n), comp(n), lead(n), arp(n);

    // Drums: four takes of each voice, rendered once; every hit adds one take, chosen at random,
    // at its velocity.
    constexpr int kTakes = 4;
    std::vector<float> takes[8][kTakes];
    for (size_t i = 0; i < score.drums.size(); ++i) {
        const DrumHit& h = score.drums[i];
        const int index = DrumIndex(h.voice);
        if (index < 0) continue;
        const int take = static_cast<int>(MixSeed(desc.seed, 15, i) % kTakes);
        std::vector<float>& sound = takes[index][take];
        // An empty buffer means this take has not been rendered yet. Its seed depends on the voice
        // and take, not on the hit, so the sound is the same whichever hit asks for it first.
        if (sound.empty()) {
            sound.assign(static_cast<size_t>(DrumLength(style->drums[index])), 0.0f);
            RenderDrum(style->drums[index], 0, 1.0f, MixSeed(desc.seed, 10, index * kTakes + take), sound);
        }
        const size_t at = static_cast<size_t>(t.StepSample(h.step));
        // Cuts the sound at the end of the track: with n = 1000 and a hit at 900, 100 samples are
        // added. The inner min makes the length 0 for a hit past the end, where the unsigned
        // subtraction would otherwise wrap.
        const size_t len = std::min(sound.size(), n - std::min(n, at));
        for (size_t k = 0; k < len; ++k) drums[at + k] += h.velocity * sound[k];
    }
    for (size_t i = 0; i < score.bass.size(); ++i) {
        const ToneEvent& e = score.bass[i];
        const int64_t gate = static_cast<int64_t>(static_cast<float>(Span(t, e.step, e.lengthSteps)) * style->bass.gate);
        // Shifts the written note by the distance of the style's bass centre from 40: a centre of
        // 40 plays it as written, 28 an octave lower.
        RenderNote(style->bass, e.midi + (style->bass.centre - 40), t.StepSample(e.step), gate, e.velocity,
                   MixSeed(desc.seed, 11, i), bass);
    }
    for (size_t i = 0; i < score.comp.size(); ++i) {
        const ChordEvent& e = score.comp[i];
        const auto notes = Voicing(score.chords[e.chord], style->comp);
        const int64_t gate = static_cast<int64_t>(static_cast<float>(Span(t, e.step, e.lengthSteps)) * style->comp.gate);
        for (size_t k = 0; k < notes.size(); ++k) {
            // Spreads the chord like a strum: with strum at 0.01 s the third note starts 20 ms
            // after the first.
            const int64_t offset = static_cast<int64_t>(style->comp.strum * static_cast<float>(k) * dsp::kFs);
            // Voicing returns at most five notes, so stepping the seed index by 8 for each chord
            // keeps two notes from sharing one.
            RenderNote(style->comp, notes[k], t.StepSample(e.step) + offset, gate, e.velocity,
                       MixSeed(desc.seed, 12, i * 8 + k), comp);
        }
    }
    // Shared by lead and arpeggio; kind is the seed stream that keeps their random sources apart.
    // An octave counts as four lanes, so lane 2 one octave up is passed as 6.
    auto lanes = [&](const std::vector<LaneEvent>& events, const Instrument& inst, int kind, std::vector<float>& out) {
        for (size_t i = 0; i < events.size(); ++i) {
            const LaneEvent& e = events[i];
            const int midi = LaneMidi(score.chords[e.chord], e.lane + 4 * e.octave, inst.centre);
            const int64_t gate = static_cast<int64_t>(static_cast<float>(Span(t, e.step, e.lengthSteps)) * inst.gate);
            RenderNote(inst, midi, t.StepSample(e.step), gate, e.velocity, MixSeed(desc.seed, kind, i), out);
        }
    };
    lanes(score.lead, style->lead, 13, lead);
    lanes(score.arp, style->arp, 14, arp);

    // Levels are set before ducking and echo. Normalising afterwards would partly undo the dips
    // and turn the stem down for its own repeats.
    NormalizeTo(drums, style->drumLevel);
    NormalizeTo(bass, style->bassLevel);
    NormalizeTo(comp, style->compLevel);
    NormalizeTo(lead, style->leadLevel);
    NormalizeTo(arp, style->arpLevel);

    if (style->pump > 0) {
        // Duck the chords and the bass under every kick: down in 4 ms, back over ~150 ms.
        std::vector<int64_t> kicks;
        // The loop below walks this list once with a single cursor, so it relies on the drum hits
        // being in time order.
        for (const DrumHit& h : score.drums) {
            if (h.voice == 'k') kicks.push_back(t.StepSample(h.step));
        }
        const float mul = dsp::DecayFactor(0.15f);
        const int64_t rampN = static_cast<int64_t>(0.004f * dsp::kFs);
        float env = 0;
        size_t next = 0;
        int64_t since = -1;
        for (int64_t i = 0; i < renderLength; ++i) {
            while (next < kicks.size() && kicks[next] <= i) {
                since = 0;
                ++next;
            }
            if (since >= 0 && since < rampN) {
                // The ramp reaches 1 on its last sample. Taking the maximum keeps the envelope
                // from jumping back towards zero when a kick lands while the previous one is still
                // recovering.
                env = std::max(env, static_cast<float>(since + 1) / static_cast<float>(rampN));
            } else {
                env *= mul;
            }
            if (since >= 0) ++since;
            // With pump at 0.6 a full envelope leaves a gain of 0.4. Before the first kick the
            // envelope is 0 and the gain is 1.
            const float g = 1.0f - style->pump * env;
            comp[i] *= g;
            bass[i] *= g;
        }
    }
    if (style->echoSteps > 0) {
        const int64_t delay = static_cast<int64_t>(style->echoSteps * t.StepSeconds() * dsp::kFs);
        // Lead and arpeggio need an echo each, since the object carries past samples from call to
        // call.
        dsp::Echo leadEcho(delay, style->echoFeedback), arpEcho(delay, style->echoFeedback);
        for (size_t i = 0; i < n; ++i) {
            lead[i] += style->echoMix * leadEcho.Run(lead[i]);
            arp[i] += style->echoMix * arpEcho.Run(arp[i]);
        }
    }

    Tracks tracks;
    tracks.inst.assign(n, 0.0f);
    dsp::Reverb room(style->room, 0.25f);
    for (size_t i = 0; i < n; ++i) {
        const float dry = drums[i] + bass[i] + comp[i] + lead[i] + arp[i];
        // The bass is kept out of the reverb and the drums go in at 40 percent, while the dry sum
        // carries both in full.
        const float send = style->reverb * (0.4f * drums[i] + comp[i] + lead[i] + arp[i]);
        tracks.inst[i] = dry + room.Run(send);
    }
    if (desc.loop) {
        // The sample k places after the loop's end is added to sample k. This comes before
        // mastering so that the limiter sees the summed signal.
        for (size_t i = static_cast<size_t>(length); i < n; ++i) tracks.inst[i - static_cast<size_t>(length)] += tracks.inst[i];
        tracks.inst.resize(static_cast<size_t>(length));
    }
    Master(tracks.inst, kMasterLevel, kMasterCeiling);

    if (score.sung.empty()) {
        MasterTogether(tracks.inst, tracks.voices);
        return tracks;
    }

    // The voice track: each note sung from its chart time, held through its hold (taps most of
    // a beat), always ending 15 ms before the next note starts.
    std::vector<float> voices(static_cast<size_t>(length));
    const float beat = static_cast<float>(t.StepSeconds() * t.subdiv) * dsp::kFs;
    int syllable = 0, section = -1;
    for (size_t i = 0; i < score.sung.size(); ++i) {
        const SungNote& note = score.sung[i];
        const Singer& singer = note.player ? *player : *opponent;
        // Each new section starts again at the singer's first vowel.
        if (note.section != section) {
            section = note.section;
            syllable = 0;
        }
        const int64_t onset = NoteSample(note.timeMs);
        // The last note has no successor, so its space runs to the end of the song.
        const int64_t next = i + 1 < score.sung.size() ? NoteSample(score.sung[i + 1].timeMs) : length;
        const int64_t space = next - onset - static_cast<int64_t>(0.030f * dsp::kFs);
        int64_t sustain = note.holdMs > 0 ? NoteSample(note.holdMs) - static_cast<int64_t>(0.02f * dsp::kFs)
                                          : static_cast<int64_t>(beat * 0.85f);
        // The 40 ms floor is applied last, so it wins over the space: even two notes at the same
        // time, where the space is negative, get a positive length.
        sustain = std::max<int64_t>(static_cast<int64_t>(0.04f * dsp::kFs), std::min(sustain, space));
        const int midi = LaneMidi(score.chords[note.chord], note.lane, singer.centre);
        // Vowels repeat in a cycle, so a singer must have at least one; an empty list would make
        // the modulo divide by zero.
        const char vowel = singer.vowels[static_cast<size_t>(syllable) % singer.vowels.size()];
        const float velocity = note.strength >= 2 ? 1.0f : 0.88f;
        RenderSyllable(singer, midi, vowel, onset, sustain, velocity, MixSeed(desc.seed, 20, i), voices);
        ++syllable;
    }
    NormalizeTo(voices, kVoiceLevel);
    dsp::Reverb hall(0.8f, 0.3f);
    tracks.voices.assign(voices.size(), 0.0f);
    // The reverb runs over the song's length only, so the voice track keeps the size of the
    // instrumental.
    for (size_t i = 0; i < voices.size(); ++i) tracks.voices[i] = voices[i] + style->voiceReverb * hall.Run(voices[i]);
    Master(tracks.voices, kVoiceLevel, kVoiceCeiling);
    // Both tracks together, as the player hears them, to the one loudness every song has.
    MasterTogether(tracks.inst, tracks.voices);
    return tracks;
}

}  // namespace bd::songgen
