/*
 * Turns a chosen week, song and difficulty into the GameData values that a battle starts from. A
 * story start is resolved against the roster first and written only once both week and song are
 * known. The free-play fillers write just their own fields, with no lookup, and leave the rest of
 * GameData as it was.
 */
#include "data/run_setup.h"

#include <algorithm>
#include <cstdlib>

#include "data/game_data.h"

namespace bd {

namespace {

Result<const Week*> PlayableWeek(const Roster& roster, int n) {
    auto week = roster.Playable(n);
    if (!week) {
        Error why("there is no playable week " + std::to_string(n));
        for (const std::string& line : week.error().lines) why.lines.push_back("  " + line);
        return why;
    }
    return *week;
}

}  // namespace

Result<int> SongPosition(const Week& week, int weekNumber, std::string_view song) {
    if (song.empty()) return 0;
    // Names are tried before numbers, so a song whose name is a numeral is still found by name.
    auto it = std::find(week.songs.begin(), week.songs.end(), song);
    if (it != week.songs.end()) return static_cast<int>(it - week.songs.begin());
    const std::string text(song);
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Text must be a number to its last character: "1" passes in a week of three songs, while
    // "1x", "-1" and "3" get the error.
    if (end == text.c_str() || *end || n < 0 || static_cast<size_t>(n) >= week.songs.size()) {
        std::string names;
        for (const std::string& s : week.songs) names += (names.empty() ? "" : ", ") + s;
        return Error("week " + std::to_string(weekNumber) + " has no song \"" + text + "\" (its songs: " + names + ")");
    }
    return static_cast<int>(n);
}

Status FillStoryRun(const Roster& roster, const StoryStart& start) {
    // Both steps that can fail come before the first write to GameData, which is what keeps a
    // failed start from changing anything.
    const Week* week = BD_TRY(PlayableWeek(roster, start.week));
    const int song = BD_TRY(SongPosition(*week, start.week, start.song));
    GameData::gameMode = std::string(kStoryMode);
    GameData::weekID = start.week;
    GameData::songID = song;
    GameData::gameDiffucltie = start.difficulty;
    GameData::AdsWatched = start.adsWatched;
    int passed = 0;
    // Counts switches strictly before the start song: with switches at 1 and 3, starting at song 2
    // gives 1, and starting at song 1 gives 0 because the battle makes that move itself.
    for (int id : week->switchIDs) passed += id >= 0 && id < song;
    GameData::backgroundID = passed;
    GameData::player2ID = passed;
    return {};
}

void FillFreePlayRun(std::string_view song) {
    GameData::gameMode = std::string(kFreePlay);
    GameData::songName = std::string(song);
}

void FillMySongRun(std::string_view songName, std::string_view difficulty) {
    FillFreePlayRun(songName);
    GameData::gameDiffucltie = std::string(difficulty);
}

}  // namespace bd
