#pragma once
// Composition: turns a song description into a score on one grid of steps. The score holds
// the sung line of both singers (the notes the charts are made of), the band's events (drum
// hits, bass and lead notes, chords) and the track length. Charts and audio are both made from
// the score, so notes and music share the grid exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "song.h"

namespace bd::songgen {

inline constexpr int kSampleRate = 44100;
// One lane: the next onset comes at least this long after the last note ended (a tap ends
// kTapTailMs after its onset, a hold when the hold does). The battle removes a hit tap arrow
// 50 ms after the hit, and its leaving the fixed arrow judges whatever arrow sits there: with a
// hit up to 180 ms late, the next arrow must not arrive (180 ms before its note) before then.
inline constexpr int kMinLaneGapMs = 380;
inline constexpr int kTapTailMs = 50;
inline constexpr int kMinNoteGapMs = 110;     // one singer: consecutive onsets at least this apart
inline constexpr int kEdgeMs = 1000;          // no note in the first or the last second
inline constexpr double kTailSeconds = 2.0;   // the band rings out after the last bar

// Step times. Sample and millisecond positions are exact roundings of step × step length, in
// integer arithmetic, so every machine places every note on the same sample and millisecond.
struct Timing {
    int bpm = 120;
    int beats = 4;
    int subdiv = 4;

    int64_t StepsPerMinute() const { return static_cast<int64_t>(bpm) * subdiv; }
    int64_t StepSample(int64_t step) const {
        const int64_t d = StepsPerMinute();
        return (step * 60 * kSampleRate * 2 + d) / (2 * d);
    }
    int StepMs(int64_t step) const {
        const int64_t d = StepsPerMinute();
        return static_cast<int>((step * 60000 * 2 + d) / (2 * d));
    }
    double StepSeconds() const { return 60.0 / static_cast<double>(StepsPerMinute()); }
    int StepsPerBar() const { return beats * subdiv; }
};

// One sung note. `lane` decides the pitch: the chord tone it stands for (0 root, 1 third,
// 2 fifth, 3 the seventh or the octave) in the singer's register.
struct SungNote {
    int64_t step = 0;
    int holdSteps = 0;  // 0: a tap; otherwise the note is held through this many further steps
    int timeMs = 0;
    int holdMs = 0;     // 0 for taps
    int lane = 0;
    int chord = 0;      // index into Score::chords
    bool player = false;
    int section = 0;
    int strength = 0;   // metric weight of its step: 4 downbeat ... 0 the weakest sub-step
};

// One chart section: a call of the opponent or the player's answer.
struct ChartSection {
    bool player = false;
    int64_t firstStep = 0;
    int lengthSteps = 0;
    std::vector<int> notes;  // indices into Score::sung, in time order
};

struct DrumHit {
    int64_t step = 0;
    char voice = 'k';
    float velocity = 1;
};

struct ToneEvent {
    int64_t step = 0;
    int lengthSteps = 1;
    int midi = 60;
    float velocity = 1;
};

struct ChordEvent {
    int64_t step = 0;
    int lengthSteps = 1;
    int chord = 0;
    float velocity = 1;
};

// A lead or arpeggio note given as a chord tone; the renderer places it in the instrument's
// register.
struct LaneEvent {
    int64_t step = 0;
    int lengthSteps = 1;
    int lane = 0;
    int octave = 0;
    int chord = 0;
    float velocity = 1;
};

struct Score {
    SongDesc desc;
    Timing timing;
    int64_t totalSteps = 0;
    int64_t lengthSamples = 0;   // the track length: the bars plus the ring-out (or the loop)
    std::vector<Chord> chords;
    std::vector<SungNote> sung;  // time order
    std::vector<ChartSection> sections;
    std::vector<DrumHit> drums;
    std::vector<ToneEvent> bass;
    std::vector<ChordEvent> comp;
    std::vector<LaneEvent> lead, arp;
};

// Composes a song; nothing (with "file:line: message" errors) when the description cannot make
// a fair chart (notes too close, a note in the first or last second, ...).
std::optional<Score> Compose(const SongDesc& desc, std::vector<std::string>& errors);

// The pitch of a chord tone by lane (0..3, plus octaves) near a register's centre note.
int LaneMidi(const Chord& chord, int lane, int centreMidi);
// The MIDI note of a pitch class nearest to a centre note (at most 6 below, 5 above).
int NearestMidi(int pitchClass, int centreMidi);

enum class Difficulty { Easy, Normal, Hard };
inline constexpr Difficulty kDifficulties[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};
const char* DifficultyName(Difficulty d);

struct ChartNote {
    int timeMs = 0;
    int lane = 0;
    int holdMs = 0;
};

// The notes of each section for one difficulty. Hard has every sung note; normal keeps the
// strongest three in four, at least 220 ms apart, with their holds; easy the strongest 45 %,
// at least 400 ms apart, and no holds. The opponent's calls keep every note (they drive its singing, which is heard
// in full); only easy drops their holds.
std::vector<std::vector<ChartNote>> ChartNotes(const Score& score, Difficulty d);

}  // namespace bd::songgen
