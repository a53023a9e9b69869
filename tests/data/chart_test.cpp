/*
 * Checks how the JSON text of a chart becomes a Root: which values are kept, what absent keys read
 * as, and the exact error lines for texts that cannot be used. The ChartMapping cases pass their
 * text through Map, whose fixed name "c.json" begins each error line. The ChartResources cases
 * write files to a temporary folder, load them by resource path and also check what is logged. A
 * ChartResult holds either a Root or error lines, so a test confirms which one it has before
 * reading through it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/chart.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "temp_dir.h"

namespace bd {
namespace {

ChartResult Map(const std::string& text) { return MapChart(text, "c.json"); }

// The song object and the top level both have "sections" and "notes", with different contents (2
// and 3 sections, two list entries and one), so a value taken from the wrong level shows up. The
// unknown key and the keys out of their usual order must not disturb the mapping.
TEST(ChartMapping, ReadsEveryFieldOfAFullChart) {
    const std::string text = R"({
      "song": {
        "player2": "dad", "player1": "bf", "speed": 2.5, "needsVoices": true,
        "sectionLengths": [16, {"a": [1, 2]}, null], "song": "Rusher",
        "notes": [
          {"mustHitSection": true, "typeOfSection": 1, "lengthInSteps": 16,
           "sectionNotes": [[1500, 2.9, 0], [2000, 3, 250, 7, 8]],
           "bpm": 150, "changeBPM": false, "altAnim": null},
          {"sectionNotes": [[3000.5, 0, -1]]}
        ],
        "bpm": 150, "sections": 2, "validScore": true, "unknown": {"deep": [1]}
      },
      "bmp": 140, "sections": 3, "notes": [{"sectionNotes": [[9, 1, 0]]}]
    })";
    ChartResult r = Map(text);
    // The message is built only when the assertion fails, so error() is not called on a good
    // result.
    ASSERT_TRUE(r) << (r.error().lines.empty() ? "" : r.error().lines[0]);
    const Root& root = *r;
    EXPECT_EQ(root.bpm, 140);
    EXPECT_EQ(root.sections, 3);
    ASSERT_EQ(root.notes.size(), 1u);
    EXPECT_EQ(root.notes[0].sectionNotes[0], (NoteEntry{9, 1, 0}));

    const Song& song = root.song;
    EXPECT_EQ(song.player2, "dad");
    EXPECT_EQ(song.player1, "bf");
    EXPECT_FLOAT_EQ(song.speed, 2.5f);
    EXPECT_TRUE(song.needsVoices);
    // Elements of mixed kinds are kept as raw JSON text without blanks: {"a": [1, 2]} comes back
    // as {"a":[1,2]}. A change in how that text is written would break this comparison.
    EXPECT_EQ(song.sectionLengths,
              (std::vector<json::Raw>{{"16"}, {R"({"a":[1,2]})"}, {"null"}}));
    EXPECT_EQ(song.song, "Rusher");
    EXPECT_EQ(song.bpm, 150);
    EXPECT_EQ(song.sections, 2);
    EXPECT_TRUE(song.validScore);

    ASSERT_EQ(song.notes.size(), 2u);
    const Note& first = song.notes[0];
    EXPECT_TRUE(first.mustHitSection);
    EXPECT_EQ(first.typeOfSection, 1);
    EXPECT_EQ(first.lengthInSteps, 16);
    // bpm is optional, so this holds only when a value is present and equals 150. The second
    // section below leaves the key out and must have no value, not 0.
    EXPECT_EQ(first.bpm, 150);
    EXPECT_EQ(first.changeBPM, false);
    EXPECT_FALSE(first.altAnim.has_value()) << "null reads as no value";
    // [1500, 2.9, 0]: a tap on lane 2 at 1.5 s; further numbers are dropped.
    EXPECT_EQ(first.sectionNotes,
              (std::vector<NoteEntry>{{1500, 2, 0}, {2000, 3, 250}}));

    const Note& second = song.notes[1];
    EXPECT_FALSE(second.mustHitSection) << "an absent mustHitSection is an opponent section";
    EXPECT_FALSE(second.bpm.has_value());
    // A negative third number is kept as written, and the time keeps its fraction; 3000.5 is exact
    // in a 32-bit float.
    EXPECT_EQ(second.sectionNotes, (std::vector<NoteEntry>{{3000.5f, 0, -1}}));
}

TEST(ChartMapping, EdgeCasesThatStillPlay) {
    // A top-level "bpm" is not the chart's key ("bmp") and is ignored.
    ChartResult bpm = Map(R"({"song": {"notes": []}, "bpm": 180})");
    ASSERT_TRUE(bpm);
    // Without "bmp" the tempo reads as 0, and the chart is still accepted.
    EXPECT_EQ(bpm->bpm, 0);

    // The battle's sections come from the song object, whatever the top-level list holds.
    ChartResult two = Map(R"({"song": {"notes": [{"sectionNotes": [[1, 0, 0]]}]},
                              "notes": [{"sectionNotes": [[5, 1, 0]]}, {"sectionNotes": []}]})");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->song.notes.size(), 1u);
    EXPECT_EQ(two->song.notes[0].sectionNotes[0].time, 1);
    // The top-level list is mapped as well, into a list of its own; the two are not merged.
    EXPECT_EQ(two->notes.size(), 2u);

    // An empty song list maps to a chart without sections (music, no arrows).
    ChartResult empty = Map(R"({"song": {"notes": []}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->song.notes.empty());

    // Lanes are truncated toward zero; a lane above 3 is kept for the spawner to handle.
    ChartResult lanes = Map(R"({"song": {"notes": [{"sectionNotes":
                                [[0, -0.7, 0], [0, 3.99, 0], [0, 7, 0], [0, 1e9, 0]]}]}})");
    ASSERT_TRUE(lanes);
    const auto& e = lanes->song.notes[0].sectionNotes;
    // Rounding down would give -1 for -0.7, and rounding to the nearest would give 4 for 3.99 in
    // the next check.
    EXPECT_EQ(e[0].lane, 0);
    EXPECT_EQ(e[1].lane, 3);
    EXPECT_EQ(e[2].lane, 7);
    // 1e9 is below the 32-bit limit of 2147483647 and is kept exactly. The lane of 3e9 among the
    // unreadable charts below is over it and is an error.
    EXPECT_EQ(e[3].lane, 1000000000);
}

// Each unreadable chart gives exactly these lines, and no Root.
TEST(ChartMapping, UnreadableChartsNameTheKeyPath) {
    struct Case {
        const char* what;
        std::string text;
        // Compared as a whole, so the wording, the number and the order of the lines all count.
        std::vector<std::string> errors;
    };
    // A text that fails as JSON gives a single line with this prefix and no key path, because
    // mapping never starts. Problems found while mapping name a path instead, and one chart can
    // give several.
    const std::string bad = "c.json: not valid JSON: ";
    // Paths join keys with dots and put indices from 0 in brackets:
    // song.notes[0].sectionNotes[0][1] is the second number, the lane, of the first entry in the
    // first section. Mapping goes on after a problem, so the last case lists three. Numbers have
    // two limits: 1e400 is beyond a double and fails in the parser, while 1e39 parses and then
    // fails as too large for a float. Numbers after the third in a note entry are dropped, yet
    // they must still be numbers, as the "x" in fourth place shows.
    const Case cases[] = {
        {"not JSON", "song: notes", {bad + "The JSON document has an improper structure: missing "
                                           "or superfluous commas, braces, missing keys, etc."}},
        {"empty text", "", {bad + "Empty: no JSON found"}},
        {"trailing data", R"({"song": {"notes": []}} {})",
         {bad + "The JSON document has an improper structure: missing or superfluous commas, "
                "braces, missing keys, etc."}},
        {"byte-order mark", "\xEF\xBB\xBF{\"song\": {\"notes\": []}}",
         {bad + "the text begins with a UTF-8 byte-order mark"}},
        {"invalid UTF-8", "{\"song\": {\"notes\": [], \"song\": \"\xC3\x28\"}}",
         {bad + "The input is not valid UTF-8"}},
        {"number beyond double", R"({"song": {"notes": [{"sectionNotes": [[1e400, 0, 0]]}]}})",
         {bad + "Problem while parsing a number"}},
        {"top level not an object", "[1, 2, 3]", {"c.json: expected an object"}},
        {"missing song", R"({"notes": []})", {"c.json: song: required key is missing"}},
        {"missing song notes", R"({"song": {"song": "x"}})",
         {"c.json: song.notes: required key is missing"}},
        {"missing sectionNotes", R"({"song": {"notes": [{}, {"mustHitSection": true}]}})",
         {"c.json: song.notes[0].sectionNotes: required key is missing",
          "c.json: song.notes[1].sectionNotes: required key is missing"}},
        {"missing sectionNotes in the top-level list",
         R"({"song": {"notes": []}, "notes": [{"bpm": 1}]})",
         {"c.json: notes[0].sectionNotes: required key is missing"}},
        {"song is not an object", R"({"song": []})", {"c.json: song: expected an object"}},
        {"notes is not an array", R"({"song": {"notes": {}}})",
         {"c.json: song.notes: expected an array"}},
        {"text where a boolean goes",
         R"({"song": {"notes": [{"mustHitSection": "true", "sectionNotes": []}]}})",
         {"c.json: song.notes[0].mustHitSection: expected true or false"}},
        {"null where a text goes", R"({"song": {"notes": [], "player1": null}})",
         {"c.json: song.player1: expected a text"}},
        {"fraction where an integer goes", R"({"song": {"notes": []}, "bmp": 150.5})",
         {"c.json: bmp: expected an integer, found a fraction"}},
        {"integer beyond 32 bits", R"({"song": {"notes": [], "sections": 2147483648}})",
         {"c.json: song.sections: integer does not fit in 32 bits"}},
        {"number beyond a float", R"({"song": {"notes": [], "speed": 1e39}})",
         {"c.json: song.speed: number does not fit in a 32-bit float"}},
        {"optional integer of the wrong kind",
         R"({"song": {"notes": [{"bpm": "fast", "sectionNotes": []}]}})",
         {"c.json: song.notes[0].bpm: expected an integer"}},
        {"note entry with two numbers",
         R"({"song": {"notes": [{"sectionNotes": [[1, 2, 3], [1, 2]]}]}})",
         {"c.json: song.notes[0].sectionNotes[1]: expected an array of at least 3 numbers"}},
        {"note entry that is a number", R"({"song": {"notes": [{"sectionNotes": [5]}]}})",
         {"c.json: song.notes[0].sectionNotes[0]: expected an array of at least 3 numbers"}},
        {"note entry with a text", R"({"song": {"notes": [{"sectionNotes": [[1, "up", 0, "x"]]}]}})",
         {"c.json: song.notes[0].sectionNotes[0][1]: expected a number",
          "c.json: song.notes[0].sectionNotes[0][3]: expected a number"}},
        {"note time beyond a float", R"({"song": {"notes": [{"sectionNotes": [[1e39, 0, 0]]}]}})",
         {"c.json: song.notes[0].sectionNotes[0][0]: time does not fit in a 32-bit float"}},
        {"lane beyond 32 bits", R"({"song": {"notes": [{"sectionNotes": [[0, 3e9, 0]]}]}})",
         {"c.json: song.notes[0].sectionNotes[0][1]: lane does not fit in a 32-bit integer"}},
        {"problems in several places",
         R"({"song": {"notes": [{"sectionNotes": [[1, 2, 3]]}, 7], "bpm": true}, "sections": "x"})",
         {"c.json: song.notes[1]: expected an object", "c.json: song.bpm: expected an integer",
          "c.json: sections: expected an integer"}},
    };
    // The cases run one after another in the same process, so each also shows that the failures
    // before it left nothing behind.
    for (const Case& c : cases) {
        ChartResult r = Map(c.text);
        EXPECT_FALSE(r.ok()) << c.what << ": a chart with problems gives no Root";
        EXPECT_EQ(r.error().lines, c.errors) << c.what;
    }
}

// Each of the 150 entries has one number where three are needed, which makes 150 problems. The
// first 100 are kept as lines and one more line counts the other 50, so the list has 101 lines and
// the count sits at index 100.
TEST(ChartMapping, ManyProblemsAreCappedWithACount) {
    std::string text = R"({"song": {"notes": [{"sectionNotes": [)";
    // The comma goes before each entry but the first, giving [1],[1] and so on, since JSON allows
    // no trailing comma.
    for (int i = 0; i < 150; ++i) text += std::string(i ? "," : "") + "[1]";
    text += "]}]}}";
    ChartResult r = Map(text);
    // Asserted because the next check reads index 99.
    ASSERT_EQ(r.error().lines.size(), json::Context::kMaxLines + 1);
    EXPECT_EQ(r.error().lines[99],
              "c.json: song.notes[0].sectionNotes[99]: expected an array of at least 3 numbers");
    EXPECT_EQ(r.error().lines.back(), "c.json: and 50 more problems");
}

// The order of the calls is the test: a text that breaks off, a chart with two notes, a song of
// the wrong kind, then an empty chart. State left by a failure would spoil the chart after it, and
// notes left by the big chart would show up in the small one.
TEST(ChartMapping, TheParserIsReusableAfterAFailure) {
    EXPECT_FALSE(Map("{"));
    ChartResult big = Map(R"({"song": {"notes": [{"sectionNotes": [[1, 1, 1], [2, 2, 2]]}]}})");
    ASSERT_TRUE(big);
    EXPECT_FALSE(Map(R"({"song": 1})"));
    ChartResult small = Map(R"({"song": {"notes": []}})");
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->song.notes.empty()) << "nothing carries over from an earlier chart";
}

using ChartResources = test::TempResourcesTest;

TEST_F(ChartResources, LoadsByResourcePath) {
    dir.Write("charts/x/x-hard.json", R"({"song": {"notes": [{"sectionNotes": [[1500, 1, 0]]}]}})");
    // Capturing starts before the load, so any line LoadChart writes is seen; a good chart must
    // log nothing.
    Log::Capture log;
    ChartResult r = LoadChart("charts/x/x-hard.json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->song.notes[0].sectionNotes[0].time, 1500);
    EXPECT_TRUE(LoadChart("charts/x/x-hard")) << "the .json may be left off";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ChartResources, AnUnplayableChartIsLoggedAndGivesNoRoot) {
    dir.Write("charts/x/x-easy.json", R"({"song": {"notes": [{"sectionNotes": [[1, 2]]}]}})");
    Log::Capture log;
    ChartResult r = LoadChart("charts/x/x-easy.json");
    EXPECT_FALSE(r);
    // The mapping error appears with the resource path where the ChartMapping cases have "c.json",
    // after a fixed opening. A missing resource is logged with the same opening, so both failures
    // can be found by one search.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "chart cannot be played: charts/x/x-easy.json: "
                               "song.notes[0].sectionNotes[0]: expected an array of at least 3 "
                               "numbers"}));

    // Without clearing, the line from the first load would still be in the list compared below.
    log.Clear();
    EXPECT_FALSE(LoadChart("charts/x/none.json"));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "chart cannot be played: charts/x/none.json: no such resource"}));
}

}  // namespace
}  // namespace bd
