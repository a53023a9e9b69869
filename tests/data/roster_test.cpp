// The roster: the week records read once, with one rule for a broken record, and the run state
// filled from it as the battle command and the menus fill it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/roster.h"
#include "data/run_setup.h"
#include "platform/log.h"
#include "temp_dir.h"

namespace bd {
namespace {

// Builds the JSON text of one week. Each song gets one chart path, used for all three
// difficulties, and `stages` repeats opponent, icon and background together so that those lists
// keep equal length. Names go in unescaped, so they must hold no quotes or backslashes, and
// `switches` must already be a JSON list.
std::string Record(int id, std::vector<std::string> songs, std::string switches = "[]", int stages = 1) {
    std::string list, charts, opponents, icons, backgrounds;
    for (const std::string& s : songs) {
        // The separator depends on whether the text so far is empty: {"x", "y"} becomes "x", "y"
        // with no comma at either end, which JSON would reject.
        list += (list.empty() ? "\"" : ", \"") + s + "\"";
        charts += (charts.empty() ? "\"" : ", \"") + ("charts/" + s + ".json") + "\"";
    }
    for (int i = 0; i < stages; ++i) {
        const char* comma = i ? ", " : "";
        opponents.append(comma).append("\"opponent-o\"");
        icons.append(comma).append("\"icon-o\"");
        backgrounds.append(comma).append("\"stage-s\"");
    }
    return "{\"weekID\": " + std::to_string(id) + ", \"songs\": [" + list + "], \"jsonFileEasy\": [" + charts +
           "], \"jsonFilesNormal\": [" + charts + "], \"jsonFilesHard\": [" + charts +
           "], \"player1\": \"player\", \"player1Icon\": \"player-icon\", \"players2\": [" + opponents +
           "], \"players2Icons\": [" + icons + "], \"backgrounds\": [" + backgrounds + "], \"switchIDs\": " +
           switches + "}";
}

class RosterTest : public test::TempResourcesTest {
protected:
    void SetUp() override {
        TempResourcesTest::SetUp();
        dir.Write("Weeks/week0.json", Record(0, {"tutorial"}));
        // Valid JSON with a field of the wrong type, so the record is found but cannot be used.
        // That differs from week 3, which has no file and so ends the roster.
        dir.Write("Weeks/week1.json", R"({"weekID": 1, "songs": "not a list"})");
        // Three songs on two stages with the switch at position 1: x and y belong to stage 0, z to
        // stage 1.
        dir.Write("Weeks/week2.json", Record(2, {"x", "y", "z"}, "[1]", 2));
        // week3 is missing: week4 is past the end of the roster.
        dir.Write("Weeks/week4.json", Record(4, {"never"}));
        Resources::SetRoots({dir.path});  // a new set of roots: the roster is read again
    }
    // Built with the fixture, before SetUp runs, so it is already listening when a test's first
    // Current() reads the records and reports the broken one.
    Log::Capture log;
};

TEST_F(RosterTest, ABrokenRecordIsReportedByNameOnceAndEveryOtherWeekKeepsItsPlaceAndSongs) {
    const Roster& roster = Roster::Current();
    ASSERT_EQ(roster.Count(), 3) << "the records end at the first number without one";
    EXPECT_EQ(roster.WeeksNames(), (std::vector<std::string>{"week0", "week1", "week2"}));
    EXPECT_TRUE(roster.Weeks()[0].Playable());
    EXPECT_FALSE(roster.Weeks()[1].Playable());
    EXPECT_TRUE(roster.Weeks()[2].Playable());
    // The broken week still counts as a week but adds no songs, so week 2's follow straight after
    // week 0's.
    EXPECT_EQ(roster.Songs(), (std::vector<std::string>{"tutorial", "x", "y", "z"}));
    EXPECT_TRUE(log.Contains("week roster: Weeks/week1: songs"));
    EXPECT_TRUE(log.Contains("week 1 cannot be played"));

    auto broken = roster.Playable(1);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().Text().find("Weeks/week1: songs"), std::string::npos) << broken.error().Text();
    // Week 4 does have a file, but the gap at 3 ended the reading, so it gets the same answer as a
    // week without one.
    EXPECT_EQ(roster.Playable(4).error().Text(), "Weeks/week4: no such resource");
    ASSERT_TRUE(roster.Playable(2));
    EXPECT_EQ((*roster.Playable(2))->songs.size(), 3u);

    // Read once: asking again neither reads nor reports again.
    const int reported = log.Count("week 1 cannot be played");
    EXPECT_EQ(&Roster::Current(), &roster);
    EXPECT_EQ(log.Count("week 1 cannot be played"), reported);
}

TEST_F(RosterTest, FactsKeptInOnePlace) {
    // These answers do not come from the records: week 2 here holds x, y and z, yet "rusher" still
    // gives 2.
    EXPECT_EQ(roster::FreePlayWeek("tutorial"), 0);
    EXPECT_EQ(roster::FreePlayWeek("rusher"), 2);
    EXPECT_EQ(roster::FreePlayWeek("Rusher"), std::nullopt) << "names compare exactly";
    // True for 2 and 6 to 9, false for 0, 1, 3, 4 and 5.
    for (int week = 0; week < 10; ++week) EXPECT_EQ(roster::ShowsGirlfriend(week), week == 2 || week > 5) << week;
}

TEST_F(RosterTest, FreePlayTakesEverySongOfAPlayableWeekFromItsPlace) {
    const Roster& roster = Roster::Current();
    struct Case {
        const char* song;
        std::optional<Roster::SongPlace> place;
    } cases[] = {
        {"tutorial", Roster::SongPlace{0, 0}},
        {"x", Roster::SongPlace{2, 0}},
        {"z", Roster::SongPlace{2, 2}},  // not a week's first: played from its own place
        // The battle's own three are played from their week's first place, also when that week
        // cannot be read (the set-up then says why).
        {"no-time", Roster::SongPlace{1, 0}},
        {"never", std::nullopt},  // week 4 is past the end of the roster
        {"Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = roster.FreePlaySong(c.song);
        // Past this check both optionals are filled or both are empty, so testing `got` alone is
        // enough before `c.place` is read too.
        ASSERT_EQ(got.has_value(), c.place.has_value()) << c.song;
        if (!got) continue;
        EXPECT_EQ(got->week, c.place->week) << c.song;
        EXPECT_EQ(got->position, c.place->position) << c.song;
    }
    for (const std::string& song : roster.Songs()) EXPECT_TRUE(roster.FreePlaySong(song)) << song;
}

TEST_F(RosterTest, AStoryRunIsFilledFromTheRosterOrNotAtAll) {
    GameData::gameMode = std::string(kFreePlay);
    struct Case {
        // The song may be empty for the week's first, a name, or a position counted from 0. With
        // three songs "2" is therefore z, and "3" is already out of range.
        StoryStart start;
        const char* error;  // empty: filled
        // Expected only of rows that fill; a refused row leaves the loop before they are compared.
        int song, stage;
    } cases[] = {
        {{2, "", "hard", false}, "", 0, 0},
        {{2, "y", "easy", false}, "", 1, 0},  // the switch song: the battle itself moves on
        {{2, "2", "normal", true}, "", 2, 1},   // past the switch: stage and opponent 1
        {{2, "w", "normal", false}, "week 2 has no song \"w\" (its songs: x, y, z)", 0, 0},
        {{2, "3", "normal", false}, "week 2 has no song \"3\"", 0, 0},
        {{1, "", "normal", false}, "there is no playable week 1\n  Weeks/week1: songs", 0, 0},
        {{7, "", "normal", false}, "there is no playable week 7\n  Weeks/week7: no such resource", 0, 0},
    };
    for (const Case& c : cases) {
        GameData::gameMode = std::string(kFreePlay);
        // No row asks for week 99, and the mode is set to the one a story run replaces, so finding
        // both unchanged shows that a refusal came before these were written.
        GameData::weekID = 99;
        const Status filled = FillStoryRun(Roster::Current(), c.start);
        if (*c.error) {
            ASSERT_FALSE(filled) << c.start.week << " " << c.start.song;
            // Looks for a part of the message, so a row may give just its beginning, as the one
            // for song "3" does without the list of songs.
            EXPECT_NE(filled.error().Text().find(c.error), std::string::npos) << filled.error().Text();
            EXPECT_EQ(GameData::weekID, 99) << "nothing changes";
            EXPECT_EQ(GameData::gameMode, kFreePlay);
            continue;
        }
        ASSERT_TRUE(filled) << filled.error().Text();
        EXPECT_EQ(GameData::gameMode, kStoryMode);
        EXPECT_EQ(GameData::weekID, c.start.week);
        EXPECT_EQ(GameData::songID, c.song);
        EXPECT_EQ(GameData::gameDiffucltie, c.start.difficulty);
        EXPECT_EQ(GameData::AdsWatched, c.start.adsWatched);
        // One stage number picks both background and opponent, which is why the record's lists
        // must run in step.
        EXPECT_EQ(GameData::backgroundID, c.stage);
        EXPECT_EQ(GameData::player2ID, c.stage);
    }
    // This fill is handed just the song name and no roster, so "no-time" goes through although its
    // week, 1, cannot be read.
    FillFreePlayRun("no-time");
    EXPECT_EQ(GameData::gameMode, kFreePlay);
    EXPECT_EQ(GameData::songName, "no-time");
}

}  // namespace
}  // namespace bd
