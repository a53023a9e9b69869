/*
 * Checks how a week record goes from JSON text to a Week that can be used. MapWeek turns text into
 * fields and checks that the lists fit together, ResolveTemplates asks a caller's predicate about
 * each template name, and LoadWeek finds the record by name among the resources, consulting a
 * predicate only if given one. The cases move from text in memory to files in a temporary folder
 * and end with the records in the real resource roots. Expected errors are compared as complete
 * lists, so an extra line, another order or other wording fails a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/chart.h"
#include "data/week.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "temp_dir.h"

namespace bd {
namespace {

// The valid record that other cases copy and alter. Its lists fit: three songs with three charts
// per difficulty, two opponents with two icons, and one switch, at song 2, which moves from stage
// 0 to stage 1, the last of the two. The empty jsonFiles is accepted, so that list is not held to
// the number of songs.
const std::string kWeek2 = R"({
  "weekID": 2,
  "songs": ["a", "b", "c"],
  "jsonFiles": [],
  "jsonFileEasy": ["charts/a/a-easy.json", "charts/b/b-easy.json", "charts/c/c-easy.json"],
  "jsonFilesNormal": ["charts/a/a.json", "charts/b/b.json", "charts/c/c.json"],
  "jsonFilesHard": ["charts/a/a-hard.json", "charts/b/b-hard.json", "charts/c/c-hard.json"],
  "player1": "Player1", "player1Icon": "Player1Icon", "girlfriend": "Girlfriend",
  "players2": ["Opp1", "Opp2"], "players2Icons": ["Opp1Icon", "Opp2Icon"],
  "backgrounds": ["Stage1", "Stage2"],
  "switchIDs": [2],
  "comment": "unknown keys are ignored"
})";

TEST(WeekRecord, MapsEveryField) {
    WeekResult r = MapWeek(kWeek2, "Weeks/week2");
    ASSERT_TRUE(r) << (r.error().lines.empty() ? "" : r.error().lines[0]);
    const Week& w = *r;
    EXPECT_EQ(w.weekID, 2);
    EXPECT_EQ(w.songs, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(w.jsonFiles.empty());
    EXPECT_EQ(w.jsonFileEasy[1], "charts/b/b-easy.json");
    EXPECT_EQ(w.jsonFilesHard[2], "charts/c/c-hard.json");
    EXPECT_EQ(w.player1, "Player1");
    EXPECT_EQ(w.player1Icon, "Player1Icon");
    EXPECT_EQ(w.girlfriend, "Girlfriend");
    EXPECT_EQ(w.players2, (std::vector<std::string>{"Opp1", "Opp2"}));
    EXPECT_EQ(w.players2Icons[1], "Opp2Icon");
    EXPECT_EQ(w.backgrounds[0], "Stage1");
    EXPECT_EQ(w.switchIDs, (std::vector<std::int32_t>{2}));
    // ChartsFor hands out a pointer to the week's own list, not a copy, so the addresses are
    // compared and the pointer is good only while the week lives. Names match by exact case, and
    // an unknown one gives null, which callers must expect.
    EXPECT_EQ(w.ChartsFor("easy"), &w.jsonFileEasy);
    EXPECT_EQ(w.ChartsFor("normal"), &w.jsonFilesNormal);
    EXPECT_EQ(w.ChartsFor("hard"), &w.jsonFilesHard);
    EXPECT_EQ(w.ChartsFor("Hard"), nullptr);
}

TEST(WeekRecord, ListsThatDoNotFitTogetherAreErrors) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> errors;
    };
    // In the switch case the week starts at index 0; song 0 moves it to 1 and song 1 to 2. The
    // repeated 1 counts once, or the message would say 3, and 5 is not below the two songs. Index
    // 2 is then missing from both lists of two. The last case shows that errors follow the
    // mapper's field order, not the text's: players2 is reported before switchIDs. It also lacks
    // songs, yet only the wrong kinds are reported.
    const Case cases[] = {
        {"no songs", R"({"players2": ["o"], "players2Icons": ["i"], "backgrounds": ["s"]})",
         {"w: songs: a week needs at least one song"}},
        {"a chart list too short",
         R"({"songs": ["a", "b"], "jsonFileEasy": ["x", "y"], "jsonFilesNormal": ["x"],
             "jsonFilesHard": ["x", "y"], "players2": ["o"], "players2Icons": ["i"],
             "backgrounds": ["s"]})",
         {"w: jsonFilesNormal: 1 charts for 2 songs"}},
        {"an icon missing",
         R"({"songs": ["a"], "jsonFileEasy": ["x"], "jsonFilesNormal": ["x"], "jsonFilesHard": ["x"],
             "players2": ["o", "p"], "players2Icons": ["i"], "backgrounds": ["s"]})",
         {"w: players2Icons: 1 icons for 2 opponents"}},
        // Switches at songs 0 and 1 reach the third stage; a switch past the last song never
        // happens and needs nothing.
        {"switches beyond the stages",
         R"({"songs": ["a", "b"], "jsonFileEasy": ["x", "y"], "jsonFilesNormal": ["x", "y"],
             "jsonFilesHard": ["x", "y"], "players2": ["o", "p"], "players2Icons": ["i", "j"],
             "backgrounds": ["s", "t"], "switchIDs": [0, 1, 1, 5]})",
         {"w: backgrounds: 2 stages, but the switches reach stage 2",
          "w: players2: 2 opponents, but the switches reach opponent 2"}},
        {"a value of the wrong kind", R"({"weekID": "2", "switchIDs": [1.5], "players2": "o"})",
         {"w: weekID: expected an integer", "w: players2: expected an array",
          "w: switchIDs[0]: expected an integer, found a fraction"}},
    };
    for (const Case& c : cases) {
        WeekResult r = MapWeek(c.text, "w");
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().lines, c.errors) << c.what;
    }
}

TEST(WeekRecord, UnknownTemplatesNameTheWeekAndTheField) {
    WeekResult r = MapWeek(kWeek2, "Weeks/week2");
    ASSERT_TRUE(r);
    // Opp2 and Stage1 are left out on purpose, and they are the two names reported below. The
    // transparent std::less<> lets count() take a string_view without building a string.
    const std::set<std::string, std::less<>> known = {"Player1", "Player1Icon", "Girlfriend",
                                                       "Opp1", "Opp1Icon", "Opp2Icon", "Stage2"};
    auto exists = [&](std::string_view name) { return known.count(name) > 0; };
    EXPECT_EQ(ResolveTemplates(*r, "Weeks/week2", exists),
              (std::vector<std::string>{"Weeks/week2: players2[1]: unknown template \"Opp2\"",
                                        "Weeks/week2: backgrounds[0]: unknown template \"Stage1\""}));

    // This predicate refuses nothing but an empty name, so the names left in place pass and an
    // error can come only from the two cleared fields.
    Week noGirlfriend = *r;
    noGirlfriend.girlfriend.clear();
    noGirlfriend.player1.clear();
    EXPECT_EQ(ResolveTemplates(noGirlfriend, "Weeks/week0", [](std::string_view n) {
                  return !n.empty();
              }),
              (std::vector<std::string>{"Weeks/week0: player1: unknown template \"\""}))
        << "no girlfriend is allowed, no player is not";
}

using WeekResources = test::TempResourcesTest;

TEST_F(WeekResources, LoadsWeeksByNameAndResolvesTheirTemplates) {
    dir.Write("Weeks/week2.json", kWeek2);
    // With no predicate the templates are not looked up, so the record loads although nothing here
    // defines them.
    WeekResult plain = LoadWeek("week2");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->weekID, 2);

    // One refused name is enough to fail the whole load, and the error carries the same "Weeks/"
    // prefix and list index as ResolveTemplates gives.
    WeekResult resolved = LoadWeek("week2", [](std::string_view n) { return n != "Opp1Icon"; });
    EXPECT_FALSE(resolved);
    EXPECT_EQ(resolved.error().lines, (std::vector<std::string>{
                                   "Weeks/week2: players2Icons[0]: unknown template \"Opp1Icon\""}));

    EXPECT_TRUE(LoadWeek("week2", [](std::string_view) { return true; }));

    WeekResult missing = LoadWeek("week9");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error().lines, (std::vector<std::string>{"Weeks/week9: no such resource"}));
}

// Resource paths stay inside the resource folders: a week whose chart paths climb out or name an
// absolute place is refused by name, and nothing outside is ever read through a resource path.
TEST_F(WeekResources, PathsThatLeaveTheResourceFoldersAreRefusedByName) {
    dir.Write("inside/charts/a.json", "{}");
    // A real file just outside the root set below, so a lookup that escaped would find something.
    // Without it the refusals could not be told from a file that is merely absent.
    dir.Write("outside.json", R"({"song": {"song": "x", "notes": [], "bpm": 100, "needsVoices": true, "speed": 1}})");
    Resources::SetRoots({dir.path / "inside"});
    std::string week = kWeek2;
    const std::string absolute = (dir.path / "outside.json").string();
    // 20 is the length of each replaced path, such as "charts/a/a-hard.json"; a wrong count would
    // damage the JSON around it. Both paths occur once, in the hard list, so the errors name
    // indexes 0 and 1 while the third chart stays valid.
    week.replace(week.find("charts/a/a-hard.json"), 20, "../../etc/passwd");
    week.replace(week.find("charts/b/b-hard.json"), 20, absolute);
    WeekResult r = MapWeek(week, "Weeks/week2");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().lines,
              (std::vector<std::string>{
                  "Weeks/week2: jsonFilesHard[0]: \"../../etc/passwd\" is not a resource path: it climbs out of the "
                  "game's resources",
                  "Weeks/week2: jsonFilesHard[1]: \"" + absolute +
                      "\" is not a resource path: it names a place outside the game's resources"}));

    // The first path climbs at once and omits the extension; the second goes down into charts,
    // then up twice, which ends at the outside file; the third names that file in full.
    for (const std::string& path : {std::string("../outside"), std::string("charts/../../outside.json"), absolute}) {
        EXPECT_FALSE(Resources::Find(path)) << path;
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        ChartResult chart = LoadChart(path);
        // Fatal, because the next line reads the error, which exists only when loading failed.
        ASSERT_FALSE(chart) << path;
        EXPECT_NE(chart.error().Text().find("is not a resource path"), std::string::npos) << chart.error().Text();
    }
    // Only charts/a.json was written, so Find supplies the extension itself.
    EXPECT_TRUE(Resources::Find("charts/a")) << "a path inside is found as before";
    // A ".." is allowed as long as the path never rises above the root: here it goes into charts,
    // back to the root and into charts again.
    EXPECT_TRUE(Resources::Find("charts/../charts/a")) << "and one that stays inside on its way";
}

// Every week record the game ships maps, and every chart it names can be played.
TEST(ShippedContent, WeeksAndTheirChartsRead) {
    Log::SetConsoleLevel("off");
    int weeks = 0;
    for (const auto& root : Resources::Roots()) {
        std::error_code ec;
        // Given an error code, the iterator comes back as the end iterator for a root with no
        // Weeks folder, so that root is passed over instead of an exception ending the test.
        for (const auto& entry : std::filesystem::directory_iterator(root / "Weeks", ec)) {
            const std::string stem = entry.path().stem().string();
            // rfind with position 0 matches only at the start, so this keeps names that begin with
            // "week".
            if (entry.path().extension() != ".json" || stem.rfind("week", 0) != 0) continue;
            ++weeks;
            WeekResult r = LoadWeek(stem);
            ASSERT_TRUE(r) << stem << ": " << (r.error().lines.empty() ? "" : r.error().lines[0]);
            // What follows "week" must be a number: "week12" gives 12, while a name with no digits
            // there makes stoi throw.
            EXPECT_EQ(r->weekID, std::stoi(stem.substr(4)))
                << stem << ": weekID must equal the week's place in the lists";
            for (const char* difficulty : {"easy", "normal", "hard"}) {
                // Dereferencing is sound for these three names, as they are the ones ChartsFor
                // knows; a misspelled difficulty would give null.
                for (const std::string& chart : *r->ChartsFor(difficulty)) {
                    ChartResult c = LoadChart(chart);
                    EXPECT_TRUE(c) << stem << " (" << difficulty << "): "
                                   << (c.error().lines.empty() ? "" : c.error().lines[0]);
                }
            }
        }
    }
    // Finding no records is reported as a skip, since a pass would suggest that content had been
    // checked.
    if (weeks == 0) GTEST_SKIP() << "no week records under any resource root yet";
}

}  // namespace
}  // namespace bd
