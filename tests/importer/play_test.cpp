// Songs nobody here played before, imported and played as a player would: `beatduel import
// --dry-run` says how many notes each difficulty has, and `beatduel battle --song-file` with
// autoplay rates every one of them "sick".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "../data/temp_dir.h"
#include "import_fixtures.h"
#include "support/run_program.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

using test::ProgramRun;

// Runs the built program through the shell and drops its standard error, so that the output
// searched by Field and NotesByDifficulty holds only what it prints for the caller. The arguments
// reach the shell as they stand, so a path among them has to go through Q first.
ProgramRun Program(const std::string& args) {
    return test::RunShell(std::string("'") + BEATDUEL_BINARY + "' " + args + " 2>/dev/null");
}

// Single quotes keep spaces and shell characters in a temporary path literal; the path itself must
// hold no single quote.
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// Takes the first place where the key is followed by a colon, one space and a whole number. A
// missing key gives -1, so a check against 0 fails when the report lacks the field instead of
// passing by accident. The key goes into the pattern unescaped, so it must hold no character
// special to a regex.
int Field(const std::string& json, const std::string& key) {
    std::smatch m;
    const std::regex re("\"" + key + "\": (-?[0-9]+)");
    return std::regex_search(json, m, re) ? std::stoi(m[1]) : -1;
}

// The notes of each difficulty, as the import's lines give them.
std::map<std::string, int> NotesByDifficulty(const std::string& lines) {
    std::map<std::string, int> out;
    // Matches a chart the song has itself, in a form such as ": hard (...): 16 notes"; the
    // brackets may hold anything but a closing bracket.
    const std::regex own(": ([a-z0-9-]+) \\([^)]*\\): ([0-9]+) notes");
    // Matches a difficulty filled by another one's chart. The first group is the difficulty being
    // filled, not the chart that stands in for it.
    const std::regex standIn(": ([a-z0-9-]+): the [a-z0-9-]+ chart stands in [^:]*: ([0-9]+) notes");
    for (const std::regex* re : {&own, &standIn})
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), *re); it != std::sregex_iterator(); ++it)
            out[(*it)[1]] = std::stoi((*it)[2]);
    return out;
}

struct Fixture {
    const char* folder;
    const char* audio;
    double seconds;
    // The keys also choose which difficulties are battled.
    std::map<std::string, int> notes;  // what the import must say
    const char* extra = "";            // more options for the battles
};

TEST(ImportedSongs, EveryDifficultyPlaysAllSickWithTheNotesTheImportPrinted) {
    const Fixture fixtures[] = {
        {"lantern-steps", "song.wav", 40,
         {{"easy", 25}, {"normal", 38}, {"hard", 63}, {"beginner", 8}, {"challenge", 32}}},
        {"grid-lines", "audio.wav", 8, {{"easy", 8}, {"normal", 8}, {"hard", 16}}},
        // Notes the shortest gap apart in their lanes, also with frames of 8 to 40 ms.
        {"jacks", "song.wav", 12, {{"easy", 39}, {"normal", 39}, {"hard", 39}}, "--jitter-ms 8:40"},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.folder);
        test::TempDir dir;
        const fs::path song = dir.path / f.folder;
        // Without the recursive option this copies the folder's own files but not its subfolders.
        // Working on a copy keeps the silent audio written next out of the source tree.
        fs::copy(fs::path(BEATDUEL_TESTS_DIR) / "importer" / "fixtures" / f.folder, song);
        test::WriteSilentWav(song / f.audio, f.seconds);
        const ProgramRun dry = Program("import --dry-run --data-dir " + Q(dir.path / "data") + " " + Q(song));
        ASSERT_EQ(dry.status, 0) << dry.out;
        // Whole maps are compared, so a difficulty too many fails as surely as a wrong count.
        EXPECT_EQ(NotesByDifficulty(dry.out), f.notes) << dry.out;
        EXPECT_FALSE(fs::exists(dir.path / "data" / "songs"));
        for (const auto& [difficulty, notes] : f.notes) {
            SCOPED_TRACE(difficulty);
            // The battle reads the song folder directly, since the dry run stored nothing to play
            // from.
            const ProgramRun battle = Program("battle --song-file " + Q(song) + " --difficulty " + difficulty + " " + f.extra +
                                       " --headless --autoplay --data-dir " + Q(dir.path / "data") + " --report -");
            ASSERT_EQ(battle.status, 0) << battle.out;
            EXPECT_EQ(Field(battle.out, "sick"), notes) << battle.out;
            // Together with the count above, this shows that the battle judged as many notes as
            // the import printed, with none rated lower.
            for (const char* other : {"good", "combo", "bad", "miss"}) EXPECT_EQ(Field(battle.out, other), 0) << battle.out;
            EXPECT_NE(battle.out.find("\"result\": \"won\""), std::string::npos) << battle.out;
        }
    }
}

TEST(ImportedSongs, AStoredSongPlaysFromTheDataFolderAndKeepsItsBestScore) {
    test::TempDir dir;
    const fs::path song = dir.path / "grid-lines";
    fs::copy(fs::path(BEATDUEL_TESTS_DIR) / "importer" / "fixtures" / "grid-lines", song);
    test::WriteSilentWav(song / "audio.wav", 8);
    const fs::path data = dir.path / "data";
    const ProgramRun imported = Program("import --data-dir " + Q(data) + " " + Q(song));
    ASSERT_EQ(imported.status, 0) << imported.out;
    EXPECT_NE(imported.out.find("imported my:grid-lines-hand-written into"), std::string::npos) << imported.out;
    // The folder is named like the song's id without its "my:" prefix.
    const fs::path stored = data / "songs" / "grid-lines-hand-written";
    // The stored charts are the game's own: check-chart reads them like a built-in chart.
    ProgramRun check = Program("check-chart " + Q(stored / "easy.json") + " " + Q(stored / "normal.json") + " " + Q(stored / "hard.json"));
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "3 checked, 0 bad\n");
    const ProgramRun battle = Program("battle --song-file " + Q(stored) + " --difficulty hard --headless --autoplay --data-dir " +
                               Q(data) + " --report -");
    ASSERT_EQ(battle.status, 0) << battle.out;
    EXPECT_EQ(Field(battle.out, "sick"), 16);
    EXPECT_NE(battle.out.find("\"song\": \"my:grid-lines-hand-written\", \"difficulty\": \"hard\""), std::string::npos)
        << battle.out;
    // The best score is kept under the song's id with "Score" appended.
    const int best = Field(battle.out, "my:grid-lines-hand-writtenScore");
    // Each of the 16 hard notes brings 350 points when rated sick, so the score is 5600.
    EXPECT_EQ(best, 16 * 350) << battle.out;
    // Imported again, the song is replaced and its best score stays.
    ASSERT_EQ(Program("import --data-dir " + Q(data) + " " + Q(song)).status, 0);
    const ProgramRun show = Program("progress show --data-dir " + Q(data));
    EXPECT_EQ(Field(show.out, "my:grid-lines-hand-writtenScore"), best) << show.out;
}

TEST(ImportedSongs, ADifficultyTheSongDoesNotHaveIsRefusedWithTheOnesItHas) {
    test::TempDir dir;
    const fs::path song = dir.path / "grid-lines";
    fs::copy(fs::path(BEATDUEL_TESTS_DIR) / "importer" / "fixtures" / "grid-lines", song);
    test::WriteSilentWav(song / "audio.wav", 8);
    // The fixture has easy, normal and hard only. The refusal must still write a report, whose
    // null result tells it from a battle that was lost.
    const ProgramRun battle = Program("battle --song-file " + Q(song) + " --difficulty wild --headless --report -");
    EXPECT_EQ(battle.status, 2);
    EXPECT_NE(battle.out.find("has no wild chart; it has easy, normal, hard"), std::string::npos) << battle.out;
    EXPECT_NE(battle.out.find("\"result\": null"), std::string::npos) << battle.out;
}

}  // namespace
}  // namespace bd
