#pragma once
// Filling the run state before the battle scene loads: the one place that knows which values a
// story or a free-play battle needs. The battle command uses it; so do the menus.
#include <string>
#include <string_view>

#include "data/roster.h"
#include "platform/result.h"

namespace bd {

struct StoryStart {
    int week = 0;
    std::string song;                // by name or position in the week; empty: the first song
    std::string difficulty = "normal";
    bool adsWatched = false;         // the week was opened through the play-once video
};

// A story battle: game mode, week, song, difficulty and the play-once flag. A start past the
// first song sets the stage and the opponent as if the week had been played from its start (the
// battle itself moves them on at a switch song and starts over on song 0). Fails, changing
// nothing, when the week cannot be played or has no such song.
Status FillStoryRun(const Roster& roster, const StoryStart& start);

// A free-play battle of `song` (the battle finds the week from the name).
void FillFreePlayRun(std::string_view song);
// A free-play battle of the player's imported song "my:<name>" at one of its difficulties.
void FillMySongRun(std::string_view songName, std::string_view difficulty);

// The position in `week` of a song given by name or by number; an error lists the week's songs.
Result<int> SongPosition(const Week& week, int weekNumber, std::string_view song);

}  // namespace bd
