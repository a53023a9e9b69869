#pragma once
// Running one battle from the command line: the run state filled as the menu would fill it, the
// survivors made as the start-up scenes would make them, then the battle scene, driven until the
// battle is over. Shared by `beatduel battle` and by plain `beatduel` (week 0 until the start-up
// scenes exist).
#include <optional>
#include <string>

#include "app/run_options.h"
#include "data/replay_file.h"

namespace bd::app {

struct BattleRun {
    // Story mode: week, song (its name or its position in the week) and difficulty.
    int week = 0;
    std::string song;            // empty: the week's first song
    std::string difficulty = "normal";
    // Free play: a song of any week (Roster::FreePlaySong says where it is played from).
    std::string freePlay;
    // One of the player's imported songs ("my:<name>", found in my_songs::Folder()), played at
    // `difficulty` (any chart the song has).
    std::string mySong;
    bool autoplay = false;
    double offsetMs = 0;
    std::string script;          // lines of input; times in song seconds (see battle_run.cpp)
    std::string report;          // a file, or "-" for standard output; empty: none
    double maxSeconds = -1;      // run-clock seconds; < 0: headless, a cap that leaves room for
                                 // the dialogue, the song and its revives (see DefaultCap)
    std::optional<Replay> replay;  // play this recorded battle back instead (--replay)
    std::string replayFile;        // where it was read from
    bool faceScript = false;     // the face plays a script of its own (then it starts the battle)
};

// The cap of a headless battle without --max-seconds, in run seconds: a battle that cannot end
// (paused, out of health with no video, never started) stops, and one that can end always has
// room to, at any frame rate: the dialogue and the start panel get kBeforeSong, the song its
// length plus kAfterSong, and each revive kPerRevive more (its count-down and video).
struct DefaultCap {
    static constexpr double kBeforeSong = 300;
    static constexpr double kAfterSong = 60;
    static constexpr double kPerRevive = 30;
};

int RunBattle(Face& face, const BattleRun& run);

// The report of a battle that could not be played: {"error": why, "result": null}.
std::string ErrorJson(const std::string& why);
// Writes a report to a file, or to standard output for "-"; nothing for an empty place.
bool WriteReport(const std::string& where, const std::string& json);

}  // namespace bd::app
