// The chart readers: note times checked against the beat arithmetic by hand, what is left out,
// and the difficulty names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "import_fixtures.h"
#include "importer/beatmap_file.h"
#include "importer/chart_text.h"
#include "importer/step_file.h"

namespace bd {
namespace {

using importer::ImportedChart;
using importer::ImportedSong;

struct Expected {
    long ms;
    int lane;
    long holdMs;
    bool operator==(const Expected&) const = default;
};

std::vector<Expected> Rounded(const ImportedChart& c) {
    std::vector<Expected> out;
    for (const auto& n : c.notes) out.push_back({std::lround(n.ms), n.lane, std::lround(n.holdMs)});
    return out;
}

std::string Rows192(int noteRow) {
    std::string out;
    for (int r = 0; r < 192; ++r) out += r == noteRow ? "0010\n" : "0000\n";
    return out;
}

struct TimingCase {
    const char* name;
    std::string file;  // its extension picks the format
    std::string text;
    size_t chart;      // which chart of the file
    std::vector<Expected> notes;
    importer::LeftOut leftOut;
};

// Every time below is worked out by hand from the file's tags:
// seconds = beats at each tempo × 60 / BPM, + stops before the beat, + delays at or before it,
// − #OFFSET; no time passes inside a warp.
std::vector<TimingCase> TimingCases() {
    std::vector<TimingCase> cases;
    // 120 BPM (0.5 s a beat) for beats 0-4, then 240 (0.25 s); beat 0 is heard at 0.25 s.
    cases.push_back({"offset and a tempo change", "a.sm",
                     test::StepFile("#OFFSET:-0.25;\n#BPMS:0.000=120.000,4.000=240.000;\n",
                                    {test::SmChart("Easy", "1000\n0100\n0010\n0001\n,\n1000\n0100\n0010\n0001")}),
                     0,
                     {{250, 0, 0}, {750, 1, 0}, {1250, 2, 0}, {1750, 3, 0}, {2250, 0, 0}, {2500, 1, 0}, {2750, 2, 0}, {3000, 3, 0}},
                     {}});
    // 60 BPM; a 0.5 s stop after beat 1's note, a 0.25 s delay before beat 2's.
    cases.push_back({"a stop and a delay", "b.ssc",
                     "#VERSION:0.83;\n#TITLE:Hand Test;\n#MUSIC:song.wav;\n#BPMS:0=60;\n#STOPS:1=0.5;\n#DELAYS:2=0.25;\n"
                     "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Medium;\n#METER:4;\n#NOTES:\n1000\n0100\n0010\n0001\n;\n",
                     0,
                     {{0, 0, 0}, {1000, 1, 0}, {2750, 2, 0}, {3750, 3, 0}},
                     {}});
    // 60 BPM; beats 1 to 2 are warped over: beat 1.5's note is left out, beat 2 comes at 1 s.
    cases.push_back({"a warp", "c.ssc",
                     "#TITLE:Hand Test;\n#MUSIC:song.wav;\n#BPMS:0=60;\n#WARPS:1=1;\n"
                     "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#NOTES:\n1000\n0000\n0100\n0001\n0010\n0000\n0001\n0000\n;\n",
                     0,
                     {{0, 0, 0}, {1000, 1, 0}, {1000, 2, 0}, {2000, 3, 0}},
                     {.inWarps = 1}});
    // 90 BPM (2/3 s a beat): a measure of 3 rows, one of 12, one of 192.
    cases.push_back({"odd subdivisions", "d.sm",
                     test::StepFile("#BPMS:0=90;\n", {test::SmChart("Hard", "1000\n0100\n0010\n,\n" +
                                                                                 std::string("0000\n1000\n0000\n0000\n0000\n0000\n0000\n0100\n0000\n0000\n0000\n0000\n,\n") +
                                                                                 Rows192(5))}),
                     0,
                     // beats 0, 4/3, 8/3; 4 + 1/3, 4 + 7/3; 8 + 4 × 5/192
                     {{0, 0, 0}, {889, 1, 0}, {1778, 2, 0}, {2889, 0, 0}, {4222, 1, 0}, {5403, 2, 0}},
                     {}});
    // 120 BPM: a hold from beat 0 to 2, a roll from 0 to 3 (played as a hold), a mine, a fake and a lift.
    cases.push_back({"holds, rolls, mines, fakes and lifts", "e.sm",
                     test::StepFile("#BPMS:0=120;\n", {test::SmChart("Medium", "2004\n0M00\n30F0\n0L03")}),
                     0,
                     {{0, 0, 1000}, {0, 3, 1500}},
                     {.mines = 1, .fakes = 1, .lifts = 1}});
    // 120 BPM: lane 0 at beats 0 and 0.25 (125 ms apart): the second cannot be judged apart.
    cases.push_back({"a note too close after another in its lane", "f.sm",
                     test::StepFile("#BPMS:0=120;\n", {test::SmChart("Easy", "1000\n1000\n0100\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n0000")}),
                     0,
                     {{0, 0, 0}, {250, 1, 0}},
                     {.tooClose = 1}});
    // A chart's own tempo and offset replace the song's (beat 1 at 60 BPM with beat 0 at 1 s).
    cases.push_back({"per-chart timing", "g.ssc",
                     "#TITLE:Hand Test;\n#MUSIC:song.wav;\n#BPMS:0=120;\n#OFFSET:0;\n"
                     "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Easy;\n#NOTES:\n1000\n0100\n0000\n0000\n;\n"
                     "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#BPMS:0=60;\n#OFFSET:-1;\n#NOTES:\n1000\n0100\n0000\n0000\n;\n",
                     1,
                     {{1000, 0, 0}, {2000, 1, 0}},
                     {}});
    // Beatmaps: times in ms; columns from x (512 wide, 4 columns); a hold (type 128) to its end.
    cases.push_back({"a 4-key beatmap", "h.osu",
                     "osu file format v14\n\n[General]\nAudioFilename: song.wav\nMode: 3\n\n[Metadata]\nTitle:Hand Test\n"
                     "Version:Normal\n\n[Difficulty]\nCircleSize:4\nOverallDifficulty:7\n\n[TimingPoints]\n0,500,4,2,0,50,1,0\n"
                     "2000,250,4,2,0,50,1,0\n\n[HitObjects]\n64,192,1000,1,0,0:0:0:0:\n192,192,1250,1,0,0:0:0:0:\n"
                     "320,192,1500,128,0,2250:0:0:0:0:\n448,192,1500,1,0,0:0:0:0:\n",
                     0,
                     {{1000, 0, 0}, {1250, 1, 0}, {1500, 2, 750}, {1500, 3, 0}},
                     {}});
    return cases;
}

TEST(ChartReaders, NoteTimesFollowTheBeatArithmetic) {
    for (const TimingCase& c : TimingCases()) {
        SCOPED_TRACE(c.name);
        const bool beatmap = c.file.ends_with(".osu");
        Result<ImportedSong> song = beatmap ? importer::ReadBeatmapFile(c.text, c.file) : importer::ReadStepFile(c.text, c.file);
        ASSERT_TRUE(song) << song.error().Text();
        ASSERT_GT(song->charts.size(), c.chart);
        const ImportedChart& chart = song->charts[c.chart];
        EXPECT_EQ(Rounded(chart), c.notes);
        EXPECT_EQ(chart.leftOut.mines, c.leftOut.mines);
        EXPECT_EQ(chart.leftOut.fakes, c.leftOut.fakes);
        EXPECT_EQ(chart.leftOut.lifts, c.leftOut.lifts);
        EXPECT_EQ(chart.leftOut.inWarps, c.leftOut.inWarps);
        EXPECT_EQ(chart.leftOut.tooClose, c.leftOut.tooClose);
    }
}

TEST(ChartReaders, ReadsTheSongsTextsAndTempoRange) {
    const std::string text = test::StepFile("#BPMS:0=100,8=180.5,16=140;\n", {test::SmChart("Challenge", "1000", "11")});
    Result<ImportedSong> song = importer::ReadStepFile(text, "x.sm");
    ASSERT_TRUE(song) << song.error().Text();
    EXPECT_EQ(song->title, "Hand Test");
    EXPECT_EQ(song->artist, "Nobody");
    EXPECT_EQ(song->audio, "song.wav");
    ASSERT_EQ(song->charts.size(), 1u);
    EXPECT_EQ(song->charts[0].difficulty, "Challenge");
    EXPECT_EQ(song->charts[0].level, "11");
    EXPECT_DOUBLE_EQ(song->charts[0].minBpm, 100);
    EXPECT_DOUBLE_EQ(song->charts[0].maxBpm, 180.5);
}

TEST(ChartReaders, OtherStepTypesAreListedAsLeftOut) {
    const std::string text = test::StepFile(
        "#BPMS:0=120;\n", {test::SmChart("Hard", "10000000", "8", "dance-double"), test::SmChart("Easy", "1000")});
    Result<ImportedSong> song = importer::ReadStepFile(text, "x.sm");
    ASSERT_TRUE(song) << song.error().Text();
    ASSERT_EQ(song->charts.size(), 1u);
    EXPECT_EQ(song->charts[0].difficulty, "Easy");
    ASSERT_EQ(song->skipped.size(), 1u);
    EXPECT_NE(song->skipped[0].find("dance-double Hard: left out"), std::string::npos) << song->skipped[0];
}

TEST(ChartText, TitlesThatAreNotUtf8ShowAsLatin1) {
    EXPECT_EQ(importer::ToUtf8("Caf\xE9 Noir"), "Caf\xC3\xA9 Noir");
    EXPECT_EQ(importer::ToUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9");      // valid UTF-8 stays as it is
    EXPECT_EQ(importer::ToUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // a surrogate is not UTF-8
    EXPECT_EQ(importer::Slug("Rock & Roll!  (Extended)"), "rock-roll-extended");
    Result<ImportedSong> song = importer::ReadStepFile("#TITLE:Caf\xE9;\n#BPMS:0=120;\n" + test::SmChart("Easy", "1000"), "x.sm");
    ASSERT_TRUE(song) << song.error().Text();
    EXPECT_EQ(song->title, "Caf\xC3\xA9");
}

}  // namespace
}  // namespace bd
