/*
 * Expands a song description part by part into timed events on one step grid, then derives the
 * notes of each difficulty from the result. Compose first maps each step of a part to a chord, and
 * the drums, bass, comping, arpeggio, hook and duel then read that map. The duel's LaneWriter
 * carries its lane guards and random source from call to answer and on into later parts, so sung
 * notes must be handled in time order. Problems are collected as messages and the score is dropped
 * at the end if there were new ones. ChartNotes works on a finished score and thins only the
 * player's answers.
 */
#include "compose.h"

#include <algorithm>
#include <array>
#include <map>

#include "prng.h"

namespace bd::songgen {
namespace {

// Metric weight of a step inside its bar: the downbeat, the middle of an even bar, beats,
// half-beats, the rest.
int Strength(int stepInBar, const Timing& t) {
    // The order of the tests matters, as the middle of a bar is also a beat. With 4 beats of 4
    // steps, step 0 gives 4, step 8 gives 3, steps 4 and 12 give 2, steps 2, 6, 10 and 14 give 1,
    // and odd steps give 0.
    if (stepInBar == 0) return 4;
    if (t.beats % 2 == 0 && stepInBar == t.StepsPerBar() / 2) return 3;
    if (stepInBar % t.subdiv == 0) return 2;
    if (t.subdiv % 2 == 0 && stepInBar % (t.subdiv / 2) == 0) return 1;
    return 0;
}

// A hold counts the steps after the onset, so a note with hold 2 covers three steps.
struct RhythmNote {
    int step;
    int hold;
};

// An 'x' starts a note and the dashes right after it lengthen it: "x--.x" gives {0, 2} and {4, 0}.
// Dashes that follow no 'x' are ignored.
std::vector<RhythmNote> ReadRhythm(const std::string& steps) {
    std::vector<RhythmNote> notes;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] != 'x') continue;
        int hold = 0;
        while (i + 1 + hold < steps.size() && steps[i + 1 + hold] == '-') ++hold;
        notes.push_back({static_cast<int>(i), hold});
    }
    return notes;
}

// Chooses lanes for a melodic line: mostly steps to a neighbouring lane, sometimes a leap or a
// repeated note, phrase endings drawn towards the root or the top, and never a lane that is
// still inside its guard (kMinLaneGapMs) after its last note (or hold) ended.
class LaneWriter {
public:
    // The far negative end time leaves all four lanes free at the start of the song.
    explicit LaneWriter(uint64_t seed) : rng_(seed) { lastEnd_.fill(-1000000); }

    // The range is tested before the array is read, so lanes outside 0 to 3 simply count as not
    // free. A tap at 1000 ms ends at 1050, which frees its lane from 1430 ms on.
    bool Free(int lane, int timeMs) const {
        return lane >= 0 && lane < 4 && timeMs - lastEnd_[static_cast<size_t>(lane)] >= kMinLaneGapMs;
    }

    // Must be called in time order for each placed note, with a lane from 0 to 3. It overwrites
    // and does not accumulate, so repeating a call with the same values changes nothing.
    void Use(int lane, int timeMs, int holdMs) {
        lastEnd_[lane] = timeMs + std::max(holdMs, kTapTailMs);
        prev_ = lane;
    }

    // A lane for a note at `timeMs`, or -1 when every lane is still guarded.
    int Choose(int timeMs, bool first, bool last) {
        // Indexed by the distance from the previous lane: a repeat weighs 2, a neighbour 6, a jump
        // of two lanes 3 and of three lanes 1. The opening note of a phrase uses kFirst by lane
        // and ignores the previous one.
        static const int kByDistance[4] = {2, 6, 3, 1};
        static const int kFirst[4] = {3, 2, 2, 3};
        int weights[4];
        int total = 0;
        for (int l = 0; l < 4; ++l) {
            int w = first ? kFirst[l] : kByDistance[l > prev_ ? l - prev_ : prev_ - l];
            if (last) w *= l == 0 ? 3 : l == 3 ? 2 : 1;
            if (!Free(l, timeMs)) w = 0;
            weights[l] = w;
            total += w;
        }
        // This return comes before the draw, so a failed choice does not advance the random
        // source.
        if (total == 0) return -1;
        // Walks the weights until the draw falls inside one. With previous lane 1 and all lanes
        // free the weights are 6, 2, 6, 3; a draw of 7 passes lane 0, leaves 1, and lands on lane
        // 1.
        int r = static_cast<int>(rng_.Below(static_cast<uint32_t>(total)));
        for (int l = 0; l < 4; ++l) {
            if (r < weights[l]) return l;
            r -= weights[l];
        }
        return 3;
    }

    // The free lane nearest to `wanted` (ties go downwards), or -1.
    int Nearest(int wanted, int timeMs) const {
        // Searches outwards, so wanted lane 2 tries 2, 1, 3, 0. A distance of up to 3 reaches all
        // lanes from any start within 0 to 3. Nothing is reserved; the caller does that with
        // Use().
        for (int d = 0; d < 4; ++d) {
            if (wanted - d >= 0 && Free(wanted - d, timeMs)) return wanted - d;
            if (wanted + d <= 3 && Free(wanted + d, timeMs)) return wanted + d;
        }
        return -1;
    }

private:
    Rng rng_;
    std::array<int, 4> lastEnd_;
    // Before the first Use(), distances are measured from lane 1.
    int prev_ = 1;
};

float DrumVelocity(char c) { return c == 'X' ? 1.0f : c == 'g' ? 0.35f : 0.8f; }

// Brings the chord to at least four tones, then splits the lane into octave and index, rounding
// the octave down for negative lanes. On tones 0, 4, 7, lane 5 is index 1 one octave up, so 16;
// lane -1 is index 3 one octave down, so 0. The chord needs two or more tones.
int LaneTone(const Chord& chord, int lane) {
    std::vector<int> t;
    for (int x : chord.tones) t.push_back(x);
    if (t.size() == 2) t = {0, 7, 12, 19};
    if (t.size() == 3) t.push_back(12);
    const int octave = lane >= 0 ? lane / 4 : -((-lane + 3) / 4);
    const int index = lane - octave * 4;
    return t[index] + 12 * octave;
}

}  // namespace

int NearestMidi(int pitchClass, int centreMidi) {
    // The second modulo makes the distance non-negative, since % keeps the sign in C++. For pitch
    // class 0 and centre 40, -40 becomes 8, which is over 5 and turns into -4, giving note 36.
    int d = ((pitchClass - centreMidi) % 12 + 12) % 12;
    if (d > 5) d -= 12;
    return centreMidi + d;
}

// Only the root is placed near the centre; the tone is stacked on top and may lie well above it.
// Root 0 with a fifth of 7 and centre 40 gives 36 + 7 = 43 for lane 2.
int LaneMidi(const Chord& chord, int lane, int centreMidi) {
    return NearestMidi(chord.root, centreMidi) + LaneTone(chord, lane);
}

// These names become part of the chart's file path, so changing one moves the charts.
const char* DifficultyName(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "easy";
        case Difficulty::Normal: return "normal";
        case Difficulty::Hard: return "hard";
    }
    return "hard";
}

std::optional<Score> Compose(const SongDesc& desc, std::vector<std::string>& errors) {
    Score s;
    s.desc = desc;
    s.timing = Timing{desc.bpm, desc.beats, desc.subdiv};
    const Timing& t = s.timing;
    const int spb = t.StepsPerBar();
    // The caller's list may already hold errors, so success is judged by growth, not by emptiness.
    const size_t errorsBefore = errors.size();
    auto fail = [&](int line, const std::string& message) {
        errors.push_back(desc.file + ":" + std::to_string(line) + ": " + message);
    };

    // Drums, singing and hooks draw from separately seeded sources, so a changed groove cannot
    // shift the lanes of the melody.
    Rng feel(MixSeed(desc.seed, 1));           // drum humanising
    LaneWriter singing(MixSeed(desc.seed, 2));  // lanes of the sung line, shared by both singers
    // Declared outside the part loop, so a rhythm that returns in a later part can get its lanes
    // back.
    std::map<std::string, std::vector<int>> callLanes;  // a repeated call rhythm keeps its lanes
    int64_t bar0 = 0;

    for (size_t pi = 0; pi < desc.parts.size(); ++pi) {
        const Part& part = desc.parts[pi];
        const int64_t partStep = bar0 * spb;
        // The chord of every step of the part.
        std::vector<int> chordOf(static_cast<size_t>(part.bars) * spb);
        for (int b = 0; b < part.bars; ++b) {
            // A chord list shorter than the part repeats. Each chord gets an equal share of the
            // bar, 8 steps each for two chords in 16, so the number of chords has to divide the
            // bar evenly.
            const auto& barChords = part.chords[b % part.chords.size()];
            const int per = spb / static_cast<int>(barChords.size());
            for (size_t k = 0; k < barChords.size(); ++k) {
                // Chords are appended again for each bar, repeats included, and chordOf stores
                // their index in the whole score, not in the part.
                s.chords.push_back(barChords[k]);
                for (int i = 0; i < per; ++i) {
                    chordOf[b * spb + static_cast<int>(k) * per + i] = static_cast<int>(s.chords.size()) - 1;
                }
            }
        }
        const bool outro = part.kind == PartKind::Outro;
        // An outro keeps its last bar clear of patterns for the final hit written further down.
        const int patternBars = outro ? part.bars - 1 : part.bars;

        // Drums.
        for (int b = 0; b < patternBars; ++b) {
            // The fill replaces the groove in the last patterned bar, which in an outro is the bar
            // before the final hit.
            const std::string& name = (!part.fill.empty() && b == patternBars - 1) ? part.fill : part.drums;
            if (name.empty() || name == "-") continue;
            for (const auto& [voice, steps] : desc.grooves.at(name).lines) {
                // Patterns of several bars loop over the part: with 32 steps and 16 to the bar,
                // bar 3 reads from step 16. A pattern must fill at least one whole bar, because
                // nBars is used as a divisor.
                const int nBars = static_cast<int>(steps.size()) / spb;
                for (int i = 0; i < spb; ++i) {
                    const char c = steps[(b % nBars) * spb + i];
                    if (c == '.') continue;
                    const float v = DrumVelocity(c) * (1.0f + 0.06f * feel.Signed());
                    s.drums.push_back({partStep + b * spb + i, voice, v});
                }
            }
        }
        if (part.crash) s.drums.push_back({partStep, 'c', 1.0f});

        // Bass: r root (or the written bass note), t third, f fifth, o octave, s seventh.
        if (!part.bass.empty() && part.bass != "-") {
            const std::string& steps = desc.bass.at(part.bass).steps;
            const int nBars = static_cast<int>(steps.size()) / spb;
            for (int b = 0; b < patternBars; ++b) {
                const int off = (b % nBars) * spb;
                for (int i = 0; i < spb; ++i) {
                    const char c = steps[off + i];
                    if (c == '-' || c == '.') continue;
                    // The dashes are followed across bar lines but not past the end of the
                    // pattern, so a note never wraps into the next repeat.
                    int len = 1;
                    while (off + i + len < static_cast<int>(steps.size()) && steps[off + i + len] == '-') ++len;
                    const Chord& ch = s.chords[chordOf[b * spb + i]];
                    const int root = NearestMidi(ch.root, 40);
                    // The written bass note is the default for any letter not handled below. The
                    // octave is added to that note, whereas third, fifth and seventh count from
                    // the chord's root.
                    int midi = NearestMidi(ch.bass, 40);
                    if (c == 't') midi = root + ch.tones[1];
                    if (c == 'f') midi = root + (ch.tones.size() >= 3 ? ch.tones[2] : 7);
                    if (c == 'o') midi += 12;
                    // A fourth tone counts as the seventh only below the octave; otherwise the
                    // octave stands in. On root 40, tones 0, 4, 7, 10 give 50, and a plain triad
                    // gives 52.
                    if (c == 's') midi = root + (ch.tones.size() >= 4 && ch.tones[3] < 12 ? ch.tones[3] : 12);
                    const float v = Strength(i, t) >= 2 ? 1.0f : 0.8f;
                    s.bass.push_back({partStep + b * spb + i, len, midi, v});
                }
            }
        }

        // Chords of the comping instrument.
        if (!part.comp.empty() && part.comp != "-") {
            const std::string& steps = desc.comp.at(part.comp).steps;
            const int nBars = static_cast<int>(steps.size()) / spb;
            for (int b = 0; b < patternBars; ++b) {
                const int off = (b % nBars) * spb;
                for (int i = 0; i < spb; ++i) {
                    if (steps[off + i] != 'x') continue;
                    int len = 1;
                    while (off + i + len < static_cast<int>(steps.size()) && steps[off + i + len] == '-') ++len;
                    const float v = Strength(i, t) >= 2 ? 1.0f : 0.85f;
                    // The event keeps the chord of its onset, even when it rings on past a chord
                    // change.
                    s.comp.push_back({partStep + b * spb + i, len, chordOf[b * spb + i], v});
                }
            }
        }

        // Arpeggio: digits are chord tones by lane, 4-7 an octave up.
        if (!part.arp.empty() && part.arp != "-") {
            const std::string& steps = desc.arp.at(part.arp).steps;
            const int nBars = static_cast<int>(steps.size()) / spb;
            for (int b = 0; b < patternBars; ++b) {
                const int off = (b % nBars) * spb;
                for (int i = 0; i < spb; ++i) {
                    const char c = steps[off + i];
                    if (c < '0' || c > '7') continue;
                    int len = 1;
                    while (off + i + len < static_cast<int>(steps.size()) && steps[off + i + len] == '-') ++len;
                    // Digit 6 becomes lane 2, one octave up.
                    const int d = c - '0';
                    s.arp.push_back({partStep + b * spb + i, len, d % 4, d / 4, chordOf[b * spb + i],
                                     Strength(i, t) >= 2 ? 1.0f : 0.8f});
                }
            }
        }

        // The lead's hook in intros and breaks: the same kind of line as the singing, on its
        // own lanes, so the band states the song's melody shape before the duel.
        if (!part.hook.empty()) {
            // A fresh writer for each part, seeded with the part's index, leaves the singers'
            // guards and random source untouched.
            LaneWriter hook(MixSeed(desc.seed, 3, pi));
            for (int b = 0; b < patternBars; ++b) {
                const auto notes = ReadRhythm(desc.rhythms.at(part.hook[b % part.hook.size()]).steps);
                for (size_t n = 0; n < notes.size(); ++n) {
                    const int64_t step = partStep + b * spb + notes[n].step;
                    const int ms = t.StepMs(step);
                    const bool last = n + 1 == notes.size() && (b + 1) % part.phrase == 0;
                    int lane = hook.Choose(ms, n == 0 && b % part.phrase == 0, last);
                    // A crowded hook falls back to lane 0 without an error, because lead notes do
                    // not enter the charts and need no playable spacing.
                    if (lane < 0) lane = 0;
                    hook.Use(lane, ms, 0);
                    int len = notes[n].hold + 1;
                    if (notes[n].hold == 0) {
                        const int next = n + 1 < notes.size() ? notes[n + 1].step : spb;
                        // A note without a hold lasts until the next onset or the bar's end, but
                        // at most one beat. With 4 steps to the beat, onsets at 4 and 6 give
                        // length 2, and onsets at 4 and 12 give length 4.
                        len = std::max(1, std::min(next - notes[n].step, t.subdiv));
                    }
                    s.lead.push_back({step, len, lane, 0, chordOf[b * spb + notes[n].step], 1.0f});
                }
            }
        }

        // The duel: calls of the opponent, each answered by the player over the next bars.
        if (part.kind == PartKind::Duel) {
            // Each round takes one phrase for the call and one for the answer, so 8 bars with a
            // phrase of 2 hold two rounds. Bars that do not fill a whole round get no singing.
            const int calls = part.bars / (2 * part.phrase);
            for (int c = 0; c < calls; ++c) {
                std::string key;
                std::vector<SungNote> call;
                for (int j = 0; j < part.phrase; ++j) {
                    const std::string& rname = part.sing[(c * part.phrase + j) % part.sing.size()];
                    key += rname + ",";
                    for (const RhythmNote& rn : ReadRhythm(desc.rhythms.at(rname).steps)) {
                        SungNote n;
                        // Rounds start two phrases apart: with a phrase of 2 bars, the second call
                        // begins in bar 4 of the part, counted from 0.
                        const int inPart = (c * 2 * part.phrase + j) * spb + rn.step;
                        n.step = partStep + inPart;
                        n.holdSteps = rn.hold;
                        n.timeMs = t.StepMs(n.step);
                        // The hold ends where the step after its last one begins: hold 2 at step 8
                        // ends at the start of step 11. Subtracting two absolute times keeps
                        // rounding errors from adding up.
                        n.holdMs = rn.hold > 0 ? t.StepMs(n.step + rn.hold + 1) - n.timeMs : 0;
                        n.chord = chordOf[inPart];
                        n.strength = Strength(rn.step, t);
                        call.push_back(n);
                    }
                }
                if (call.empty()) {
                    fail(part.line, "call " + std::to_string(c + 1) + " of part \"" + part.name + "\" has no notes");
                    // Skipping the round leaves no section behind, and composing goes on so that
                    // later problems are reported in the same run.
                    continue;
                }
                // Lanes of the call: the lanes this rhythm had before when they still fit.
                std::vector<int> lanes;
                auto known = callLanes.find(key);
                if (known != callLanes.end()) {
                    // The old lanes are tried on a copy, so a failed attempt leaves the real
                    // guards alone. Equal keys mean the same rhythms, so the stored list has
                    // exactly one lane per note of this call.
                    LaneWriter probe = singing;
                    bool fits = true;
                    for (size_t i = 0; i < call.size() && fits; ++i) {
                        fits = probe.Free(known->second[i], call[i].timeMs);
                        probe.Use(known->second[i], call[i].timeMs, call[i].holdMs);
                    }
                    if (fits) lanes = known->second;
                }
                if (lanes.empty()) {
                    // Written on the shared writer itself, so its random source moves on; the
                    // Use() calls below repeat the same updates and change nothing more.
                    for (size_t i = 0; i < call.size(); ++i) {
                        int l = singing.Choose(call[i].timeMs, i == 0, i + 1 == call.size());
                        if (l < 0) {
                            fail(part.line, "no free lane at " + std::to_string(call[i].timeMs) + " ms");
                            // Lane 0 only lets the loop continue; the error already recorded means
                            // that no score is returned.
                            l = 0;
                        }
                        singing.Use(l, call[i].timeMs, call[i].holdMs);
                        lanes.push_back(l);
                    }
                    // The first version of a rhythm stays the remembered one. Lanes rewritten
                    // because the old ones did not fit serve this call alone.
                    if (known == callLanes.end()) callLanes[key] = lanes;
                }
                ChartSection callSection{false, partStep + static_cast<int64_t>(c) * 2 * part.phrase * spb,
                                         part.phrase * spb, {}};
                for (size_t i = 0; i < call.size(); ++i) {
                    call[i].lane = lanes[i];
                    call[i].section = static_cast<int>(s.sections.size());
                    // For reused lanes this is the first time the shared writer learns of them;
                    // without it the answer would be placed against outdated guards.
                    singing.Use(lanes[i], call[i].timeMs, call[i].holdMs);
                    callSection.notes.push_back(static_cast<int>(s.sung.size()));
                    s.sung.push_back(call[i]);
                }
                s.sections.push_back(callSection);

                // The answer: the call's rhythm and lanes (or their mirror) one phrase later,
                // over the chords of its own bars.
                ChartSection answer{true, callSection.firstStep + part.phrase * spb, part.phrase * spb, {}};
                for (size_t i = 0; i < call.size(); ++i) {
                    // The copy keeps the metric weight, which still holds because the note moves
                    // by whole bars. Times, chord, lane and section depend on the new position and
                    // are set again.
                    SungNote n = call[i];
                    n.step += part.phrase * spb;
                    n.timeMs = t.StepMs(n.step);
                    // Worked out afresh, not copied, since rounding at the new position can change
                    // the length by a millisecond.
                    n.holdMs = n.holdSteps > 0 ? t.StepMs(n.step + n.holdSteps + 1) - n.timeMs : 0;
                    n.chord = chordOf[n.step - partStep];
                    n.player = true;
                    n.section = static_cast<int>(s.sections.size());
                    // The mirror swaps lane 0 with 3 and 1 with 2. The result is only a wish:
                    // Nearest() moves to another lane when the guard blocks it.
                    const int wanted = part.answer == Answer::Echo ? lanes[i] : 3 - lanes[i];
                    n.lane = singing.Nearest(wanted, n.timeMs);
                    if (n.lane < 0) {
                        fail(part.line, "no free lane at " + std::to_string(n.timeMs) + " ms");
                        n.lane = 0;
                    }
                    singing.Use(n.lane, n.timeMs, n.holdMs);
                    answer.notes.push_back(static_cast<int>(s.sung.size()));
                    s.sung.push_back(n);
                }
                s.sections.push_back(answer);
            }
        }

        if (outro) {
            // The last bar is one final hit on the last chord, ringing into the tail.
            const int64_t step = partStep + static_cast<int64_t>(part.bars - 1) * spb;
            // Read at the first step of the last bar, so the chord starting that bar is the one
            // that rings out.
            const int chord = chordOf[(part.bars - 1) * spb];
            s.drums.push_back({step, 'k', 1.0f});
            s.drums.push_back({step, 'c', 1.0f});
            s.bass.push_back({step, spb, NearestMidi(s.chords[chord].bass, 40), 1.0f});
            s.comp.push_back({step, spb, chord, 1.0f});
        }
        bar0 += part.bars;
    }

    s.totalSteps = bar0 * spb;
    s.lengthSamples = t.StepSample(s.totalSteps);
    // A looping song gets no tail, because its end has to meet its beginning exactly on the bar
    // line.
    if (!desc.loop) s.lengthSamples += static_cast<int64_t>(kTailSeconds * kSampleRate);
    // Hits were added voice by voice within each bar, so they are out of order here. The stable
    // sort keeps hits on the same step in the order they were added, which makes the list
    // reproducible.
    std::stable_sort(s.drums.begin(), s.drums.end(),
                     [](const DrumHit& a, const DrumHit& b) { return a.step < b.step; });

    // A fair line: one singer at a time, onsets far enough apart, nothing at the edges.
    const int lengthMs = static_cast<int>(s.lengthSamples * 1000 / kSampleRate);
    // Rounds were added in time order, so comparing each note with the one before it covers the
    // whole line, including the change from one singer to the other. Messages name the first or
    // last part's line, not the part that holds the note.
    for (size_t i = 0; i < s.sung.size(); ++i) {
        const SungNote& n = s.sung[i];
        if (n.timeMs < kEdgeMs) fail(desc.parts.front().line, "a note at " + std::to_string(n.timeMs) + " ms is in the first second");
        if (n.timeMs + n.holdMs > lengthMs - kEdgeMs) {
            fail(desc.parts.back().line, "a note ending at " + std::to_string(n.timeMs + n.holdMs) + " ms is in the last second");
        }
        if (i == 0) continue;
        const SungNote& p = s.sung[i - 1];
        if (n.timeMs - p.timeMs < kMinNoteGapMs) {
            fail(desc.parts.front().line, "notes at " + std::to_string(p.timeMs) + " and " + std::to_string(n.timeMs) +
                                              " ms are closer than " + std::to_string(kMinNoteGapMs) + " ms");
        }
        if (n.timeMs < p.timeMs + p.holdMs) {
            fail(desc.parts.front().line, "the note at " + std::to_string(n.timeMs) + " ms starts inside the hold before it");
        }
    }
    if (errors.size() != errorsBefore) return std::nullopt;
    return s;
}

namespace {

// The strongest notes of `notes` (metre first, then holds), at most `percent` of `all` of
// them, each at least `minGap` ms from the others; in time order.
std::vector<int> Thin(const Score& score, const std::vector<int>& notes, size_t all, int percent, int minGap) {
    // Rounds up, so a section with any notes has a budget of at least one: 10 notes at 75 percent
    // give 8, and at 45 percent give 5.
    const size_t budget = (all * percent + 99) / 100;
    std::vector<int> kept;
    std::vector<int> order = notes;
    // Equal notes keep their incoming time order, so the earlier one wins and the choice is the
    // same on each run.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SungNote& x = score.sung[a];
        const SungNote& y = score.sung[b];
        if (x.strength != y.strength) return x.strength > y.strength;
        return x.holdSteps > y.holdSteps;
    });
    for (int i : order) {
        if (kept.size() >= budget) break;
        bool fits = true;
        for (int k : kept) {
            // Kept notes are in order of strength, not time, so a rival may lie before or after
            // this one and the gap is tested both ways. A note that is too close is passed over
            // for good, so fewer than the budget may remain.
            const int gap = score.sung[i].timeMs - score.sung[k].timeMs;
            if (gap < minGap && gap > -minGap) fits = false;
        }
        if (fits) kept.push_back(i);
    }
    // Indices into the sung line rise with time, so sorting them restores the time order.
    std::sort(kept.begin(), kept.end());
    return kept;
}

}  // namespace

// Gives one list per section in the score's order, even an empty one, because ChartJson pairs the
// two by index.
std::vector<std::vector<ChartNote>> ChartNotes(const Score& score, Difficulty d) {
    std::vector<std::vector<ChartNote>> out;
    for (const ChartSection& section : score.sections) {
        std::vector<int> kept = section.notes;
        if (section.player && d != Difficulty::Hard) {
            // Normal keeps at most three notes in four of the answer, 220 ms apart; easy picks
            // from normal's notes at most 45 % of the answer, 400 ms apart. Strongest first.
            kept = Thin(score, section.notes, section.notes.size(), 75, 220);
            // Choosing from normal's notes makes easy a subset of normal. The budget still counts
            // the full answer: of 10 notes, normal keeps at most 8 and easy at most 5.
            if (d == Difficulty::Easy) kept = Thin(score, kept, section.notes.size(), 45, 400);
        }
        std::vector<ChartNote> notes;
        for (int i : kept) {
            const SungNote& n = score.sung[i];
            notes.push_back({n.timeMs, n.lane, d == Difficulty::Easy ? 0 : n.holdMs});
        }
        out.push_back(std::move(notes));
    }
    return out;
}

}  // namespace bd::songgen
