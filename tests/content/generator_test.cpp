// The song generator itself: its description language, the chart rules it guarantees under
// pressure, the pitch of a lane, determinism and its WAV files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "chart.h"
#include "compose.h"
#include "content_files.h"
#include "render.h"
#include "song.h"
#include "wav.h"

namespace bd::songgen {
namespace {

// A dense song near the limits: sixteenths at 136 BPM (110 ms), holds straight into the next
// notes, and mirrored answers that must dodge the call's last lanes.
const char* kDense = R"(song dense
style factory
opponent robot
bpm 112
seed 5
rhythm a xxxx-xxx.xxxx-x.
rhythm b x-xx-xxx--xxxx--
rhythm c x.xxxxxxxxxxxxx.
drums g k x...x...x...x...
part in intro drums=g : Am
part d1 duel drums=g sing=a,b : Am F C G
part d2 duel drums=g sing=c,b answer=mirror phrase=1 : Am F C G
part d3 duel drums=g sing=b,a phrase=2 : F G Am Am F G E E
part out outro drums=g : Am Am
)";

// Runs the text through both stages, parsing and composing, with one shared error list. An empty
// result means that either stage refused it.
std::optional<Score> ComposeText(const std::string& text, std::vector<std::string>& errors) {
    auto desc = ParseSong(text, "test.song", errors);
    if (!desc) return std::nullopt;
    return Compose(*desc, errors);
}

// Compares whole messages, line number included, so rewording an error or moving a line in a case
// means changing the expected text too.
TEST(Generator, DescriptionErrorsNameTheLine) {
    const std::string head = "song s\nstyle practice\nopponent coach\nbpm 120\n";
    const std::string ok = "rhythm a x...x...x...x...\npart i intro : C\n";
    struct Case {
        std::string text, error;
    } cases[] = {
        {head + "rhythm a x...x...\npart i intro : C\n", "test.song:5: rhythm \"a\" must be one bar (16 steps)"},
        {head + ok + "part d duel sing=a : C G Zm F\npart o outro : C C\n", "test.song:7: unknown chord \"Zm\""},
        {head + ok + "part d duel sing=a : C G C\npart o outro : C C\n", "test.song:7: a duel part's bars must be a multiple of twice its phrase"},
        {head + ok + "part d duel sing=q : C G C G\n", "test.song:7: no rhythm \"q\""},
        {head + ok + "part d duel drums=none sing=a : C G C G\n", "test.song:7: no drums \"none\""},
        {head + "bpm 500\n" + ok, "test.song:5: bpm must be a whole number from 60 to 240"},
        {head + ok + "tempo 12\n", "test.song:7: unknown line \"tempo\""},
        {head + ok + "part o outro : C\npart x intro : C\n", "test.song:7: the outro must be the last part"},
        {"song s\nstyle practice\nbpm 120\n" + ok + "part d duel sing=a : C G C G\n", "test.song:6: a song with duel parts needs \"opponent\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseSong(c.text, "test.song", errors)) << c.error;
        // Looks through the whole list, because one mistake may bring further errors with it and
        // the wanted one need not come first.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
            << "wanted: " << c.error << "\ngot: " << (errors.empty() ? "(nothing)" : errors.front());
    }
}

// These descriptions are well formed; it is the timing of the notes they lead to that is refused.
TEST(Generator, RefusesAChartThatWouldBeUnfair) {
    // The tempo is left out here because each case sets its own. At 120 BPM the second case has
    // notes 500 ms apart, so spacing cannot be what gets it refused.
    const std::string head = "song s\nstyle practice\nopponent coach\nseed 1\n";
    struct Case {
        std::string text, error;
    } cases[] = {
        // Sixteenths at 150 BPM are 100 ms apart.
        {head + "bpm 150\nrhythm a xxxx............\npart i intro : C\npart d duel sing=a : C G C G\npart o outro : C C\n",
         "closer than 110 ms"},
        // No intro: the first note would be at 0 ms.
        {head + "bpm 120\nrhythm a x...x...x...x...\npart d duel sing=a : C G C G\npart o outro : C C\n",
         "is in the first second"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ComposeText(c.text, errors)) << c.error;
        // Only a part of the message is matched, so the rest of its wording is free to change.
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(c.error) != std::string::npos; });
        EXPECT_TRUE(found) << "wanted: " << c.error << "\ngot: " << (errors.empty() ? "(nothing)" : errors.front());
    }
}

TEST(Generator, DenseLinesKeepEveryLaneClearUntilALateHitHasLeft) {
    std::vector<std::string> errors;
    auto score = ComposeText(kDense, errors);
    ASSERT_TRUE(score) << (errors.empty() ? "" : errors.front());
    // Makes sure the song really is dense, since the lane check below would pass easily on a
    // handful of notes.
    ASSERT_GT(score->sung.size(), 100u);
    for (Difficulty d : kDifficulties) {
        // Holds the time at which each lane is clear again. The start value lies far in the past,
        // so the first note in a lane passes at any time.
        int laneFree[4] = {-1000000, -1000000, -1000000, -1000000};
        std::vector<ChartNote> all;
        // Calls and answers go into one list, so the gap is also checked where one singer takes
        // over from the other. The walk below counts on the notes coming in order of time.
        for (const auto& s : ChartNotes(*score, d)) all.insert(all.end(), s.begin(), s.end());
        for (const ChartNote& n : all) {
            EXPECT_GE(n.timeMs - laneFree[n.lane], kMinLaneGapMs) << DifficultyName(d) << " lane " << n.lane << " at " << n.timeMs;
            // A lane is busy until the hold ends or the tap tail runs out, whichever is later, so
            // a tap with holdMs 0 still blocks it for kTapTailMs.
            laneFree[n.lane] = n.timeMs + std::max(n.holdMs, kTapTailMs);
        }
    }
    // A mirrored answer plays 3 - lane of its call wherever that lane is free.
    int mirrored = 0, total = 0;
    // Sections come in pairs, the call at s and its answer at s + 1, hence the step of two.
    for (size_t s = 0; s + 1 < score->sections.size(); s += 2) {
        const auto& call = score->sections[s];
        const auto& answer = score->sections[s + 1];
        // The loop below indexes both lists with the same i, so a difference in length has to stop
        // the test here.
        ASSERT_EQ(call.notes.size(), answer.notes.size());
        // The notes of a section are indexes into score->sung. The intro takes bar 0 and d1 bars 1
        // to 4, so d2 covers bars 5 to 8, steps 80 to 143. Changing the parts before it in kDense
        // moves this range.
        if (score->sung[call.notes[0]].step < 5 * 16 || score->sung[call.notes[0]].step >= 9 * 16) continue;  // part d2
        for (size_t i = 0; i < call.notes.size(); ++i) {
            mirrored += score->sung[answer.notes[i]].lane == 3 - score->sung[call.notes[i]].lane;
            ++total;
        }
    }
    // Fails if the step range above matched no section, which would otherwise leave nothing
    // measured.
    ASSERT_GT(total, 0);
    // Not every note can be mirrored, as a lane may still be busy and the answer must then go
    // elsewhere. With 24 notes, more than 18 have to match.
    EXPECT_GT(mirrored, total * 3 / 4);
}

TEST(Generator, DifficultiesThinTheAnswersStrongestFirst) {
    std::vector<std::string> errors;
    auto score = ComposeText(kDense, errors);
    ASSERT_TRUE(score);
    const auto hard = ChartNotes(*score, Difficulty::Hard);
    const auto normal = ChartNotes(*score, Difficulty::Normal);
    const auto easy = ChartNotes(*score, Difficulty::Easy);
    // The three charts and score->sections are read with the same index, so thinning may empty a
    // section but must not remove it from the list.
    for (size_t s = 0; s < hard.size(); ++s) {
        // The opponent's sections are not for the player to hit, so they keep their full number of
        // notes at every difficulty.
        if (!score->sections[s].player) {
            EXPECT_EQ(normal[s].size(), hard[s].size());
            EXPECT_EQ(easy[s].size(), hard[s].size());
            continue;
        }
        EXPECT_FALSE(easy[s].empty());
        // Both limits are shares of the hard chart rounded up: of 10 notes, normal may keep 33 / 4
        // = 8 and easy 549 / 100 = 5.
        EXPECT_LE(normal[s].size(), (hard[s].size() * 3 + 3) / 4);
        EXPECT_LE(easy[s].size(), (hard[s].size() * 45 + 99) / 100);
        // At 112 BPM a sixteenth lasts about 134 ms, so 220 ms means at least two steps between
        // normal notes, and the 400 ms below means three on easy.
        for (size_t i = 1; i < normal[s].size(); ++i) EXPECT_GE(normal[s][i].timeMs - normal[s][i - 1].timeMs, 220);
        for (size_t i = 1; i < easy[s].size(); ++i) EXPECT_GE(easy[s][i].timeMs - easy[s][i - 1].timeMs, 400);
        // The downbeat of the answer survives at every difficulty.
        EXPECT_EQ(easy[s].front().timeMs, hard[s].front().timeMs);
        for (const ChartNote& n : easy[s]) EXPECT_EQ(n.holdMs, 0);
    }
}

TEST(Generator, HigherLanesSingHigherChordTones) {
    // The names range from two tones (C5) to four (Cm7), so lanes must climb into the next octave
    // when a chord runs out of tones.
    for (const char* name : {"C", "Cm", "C7", "Cm7", "Cmaj7", "Cdim", "Caug", "Csus4", "Csus2", "C5", "C6", "Cadd9", "F#m/C#", "Bb"}) {
        auto chord = ParseChord(name);
        ASSERT_TRUE(chord) << name;
        for (int centre = 45; centre <= 75; ++centre) {
            const int root = LaneMidi(*chord, 0, centre);
            // The window from centre - 6 to centre + 5 spans twelve semitones, so exactly one
            // octave of the root fits. For a C chord, centre 60 gives 60, while centre 67 allows
            // 61 to 72 and gives 72.
            EXPECT_GE(root, centre - 6) << name;
            EXPECT_LE(root, centre + 5) << name;
            // Adding 12 before the second remainder keeps the result from 0 to 11 even if root
            // were negative.
            EXPECT_EQ((root % 12 + 12) % 12, chord->root) << name;
            for (int lane = 1; lane < 4; ++lane) EXPECT_GT(LaneMidi(*chord, lane, centre), LaneMidi(*chord, lane - 1, centre)) << name;
            // Index 4 lies past the last playable lane and must be the root an octave up, however
            // many tones the chord has.
            EXPECT_EQ(LaneMidi(*chord, 4, centre), root + 12) << name;
        }
    }
}

// A short song that uses every kind of instrument (plucked strings, FM, subtractive synths,
// all drum parts) and both singers.
const char* kShort = R"(song short
style street
opponent busker
bpm 128
seed 9
rhythm a x.x.x-..x.xx.x..
rhythm b x..x..x.x-----..
drums g k x.......x.x.....
drums g s ....x.......x...
drums g h x.xxx.xxx.xxx.xx
drums g o ..............x.
drums g c x...............
drums g p ......x.......x.
drums g t ..........x.....
drums g u ............x...
bass w r..r..f.o...f...
comp s x..x..x.x.x..x..
arp p 0.2.4.2.1.3.5.7.
part in intro drums=g comp=s hook=a,b : G D
part d duel drums=g bass=w comp=s arp=p sing=a,b crash : G D Em C G D C D
part out outro drums=g bass=w comp=s : C G
)";

// Starts from the text both times, so parsing, composing and rendering all have to be repeatable.
TEST(Generator, ASongRendersToTheSameBytesEveryTime) {
    std::vector<std::string> errors;
    auto first = ComposeText(kShort, errors);
    auto second = ComposeText(kShort, errors);
    ASSERT_TRUE(first && second) << (errors.empty() ? "" : errors.front());
    for (Difficulty d : kDifficulties) EXPECT_EQ(ChartJson(*first, d), ChartJson(*second, d));
    auto a = Render(*first, errors);
    auto b = Render(*second, errors);
    ASSERT_TRUE(a && b);
    // Compares the 16-bit file bytes, not the float samples they are made from.
    EXPECT_EQ(WavBytes(ToPcm(a->inst)), WavBytes(ToPcm(b->inst)));
    EXPECT_EQ(WavBytes(ToPcm(a->voices)), WavBytes(ToPcm(b->voices)));
    EXPECT_EQ(static_cast<int64_t>(a->inst.size()), first->lengthSamples);
    // The two tracks are played together, so the voices run to the full length even where nobody
    // sings.
    EXPECT_EQ(a->voices.size(), a->inst.size());
    // Another seed is another performance of the same song.
    std::string reseeded = kShort;
    // The text "seed 9" has to stay in kShort: if find() fails, replace() throws
    // std::out_of_range.
    reseeded.replace(reseeded.find("seed 9"), 6, "seed 8");
    auto third = ComposeText(reseeded, errors);
    ASSERT_TRUE(third);
    auto c = Render(*third, errors);
    ASSERT_TRUE(c);
    EXPECT_NE(WavBytes(ToPcm(a->inst)), WavBytes(ToPcm(c->inst)));
}

TEST(Generator, ALoopIsExactlyItsBarsLong) {
    std::vector<std::string> errors;
    auto desc = LoadSong((content_test::AssetDir() / "sounds" / "splash-intro.song").string(), errors);
    ASSERT_TRUE(desc);
    auto score = Compose(*desc, errors);
    ASSERT_TRUE(score);
    auto tracks = Render(*score, errors);
    ASSERT_TRUE(tracks);
    EXPECT_TRUE(tracks->voices.empty());
    // StepSample(totalSteps) is where the step after the last one would begin, which is where the
    // loop starts over.
    EXPECT_EQ(static_cast<int64_t>(tracks->inst.size()), score->timing.StepSample(score->totalSteps));
    // The ring-out of the last bar is folded onto the first: the loop opens already sounding.
    float start = 0;
    // Looks at the first 200 samples only, about 4.5 ms.
    for (size_t i = 0; i < 200; ++i) start = std::max(start, std::fabs(tracks->inst[i]));
    EXPECT_GT(start, 0.001f);
}

TEST(Generator, WavFilesRoundTripAndBrokenOnesAreRefused) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("songgen-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Takes in both ends of the 16-bit range, where a conversion slip would wrap or clip.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
    ASSERT_TRUE(WriteWav((dir / "a.wav").string(), samples));
    std::string error;
    auto wav = ReadWav((dir / "a.wav").string(), error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->samples, samples);
    const std::string bytes = WavBytes(samples);
    // Six samples are 12 bytes of data; cutting 3 leaves 9 while the chunk header still says 12.
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before it is read.
    std::ofstream((dir / "cut.wav").string(), std::ios::binary) << bytes.substr(0, bytes.size() - 3);
    EXPECT_FALSE(ReadWav((dir / "cut.wav").string(), error));
    EXPECT_EQ(error, "chunk \"data\" runs past the end of the file");
    std::ofstream((dir / "text.wav").string()) << "not a sound";
    EXPECT_FALSE(ReadWav((dir / "text.wav").string(), error));
    EXPECT_EQ(error, "not a WAV file");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bd::songgen
