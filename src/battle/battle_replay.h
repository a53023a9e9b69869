#pragma once
// Every battle is recorded as it is played and kept in the replays folder beside the saved
// progress (the best and the last 20 of each song and difficulty); a replay armed before the
// battle scene starts plays that battle again exactly: same ticks, same presses and clicks at the
// same ticks, same random numbers, no rewards paid. The battle calls the hooks below; the HUD and
// the commands read what the battle came to.
#include <filesystem>
#include <optional>
#include <string>

#include "data/replay_file.h"

namespace bd {

class GameManager;

namespace replay {

// The battle's hooks (GameManager, FixedArrow).
void BattleBegins();                       // first thing of the battle scene's first frame
void BattleSetUp(GameManager& gm);         // after the set-up: the chart is known
void TickRan();                            // once every tick (GameManager::Update)
void LanePressed(int lane);
void LaneReleased(int lane);
void Hit(double offsetMs, const std::string& rating);
void ArrowMissed();
// The result routine begins: nothing after it changes the outcome, so a playback gives the frame
// loop back to the face (the player closes the ad that follows, and leads on from the panel).
void ResultBegins();
// The result shows: a recording is kept (and pruned), a playback ends (its driver lets go).
void BattleOver(const std::string& result, int revives);
// The battle scene ends (left before its result, or after): recording and playing stop.
void BattleLeft();

// Plays `replay` in the next battle scene that starts: fills the run state as it was and drives
// the frame loop. `file` names it for reports.
void Arm(Replay replay, std::string file);
// True while the battle scene plays a replay (a "Replay" badge, no rewards).
bool Playing();

// What this battle has come to so far (the report's and the results panel's figures).
const ReplayOutcome& Live();
// The file the last battle was recorded in, or that was played; empty if none.
const std::string& LastFile();
// The last battle shown (recorded, or played back), for "Watch again"; empty before any.
const std::optional<Replay>& LastRecorded();

// Where replays are kept: "replays" in the saved progress's folder.
std::filesystem::path Folder();
// Keeps, of the replays of `song` at `difficulty`, the best score and the last `keep`.
void Prune(const std::filesystem::path& folder, const std::string& song, const std::string& difficulty,
           size_t keep = 20);
// The file name's stem for a song and difficulty: "<song>.<difficulty>." with the song's
// characters other than letters, digits, '-' and '_' as '_'.
std::string FilePrefix(const std::string& song, const std::string& difficulty);

// Forgets the session (tests).
void Reset();

}  // namespace replay
}  // namespace bd
