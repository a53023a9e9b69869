#pragma once
// What a chart reader hands to the import: a song's text fields, the audio it names and its
// 4-lane charts as timed notes (milliseconds from the start of the audio), with what was left
// out of each counted.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bd::importer {

struct ImportedNote {
    double ms = 0;      // from the start of the audio
    int lane = 0;       // 0 left, 1 down, 2 up, 3 right
    double holdMs = 0;  // 0: a tap
};

// Notes a chart has that Beat Duel does not play, by kind.
struct LeftOut {
    int mines = 0;
    int fakes = 0;
    int lifts = 0;
    int inWarps = 0;
    int tooClose = 0;  // a note in a lane too soon after the note before it ended
    int afterEnd = 0;  // a note that comes after the audio has ended
    int Total() const { return mines + fakes + lifts + inWarps + tooClose + afterEnd; }
};

struct ImportedChart {
    std::string difficulty;   // as the file names it ("Challenge", "Insane", "Edit")
    std::string description;  // a step file's description, a beatmap's version
    std::string level;        // "9"; empty when the file gives none
    std::string source;       // the file it came from, for messages
    std::vector<ImportedNote> notes;  // sorted by time, then lane
    LeftOut leftOut;
    double minBpm = 0, maxBpm = 0;
    int Holds() const {
        int n = 0;
        for (const ImportedNote& note : notes) n += note.holdMs > 0;
        return n;
    }
};

struct ImportedSong {
    std::string title, artist;
    std::string audio;                  // the audio file's name as the chart gives it
    std::filesystem::path folder;       // where the chart is: the audio is found from here
    std::string source;                 // the chart file (or files), for messages
    std::vector<ImportedChart> charts;  // the playable ones, in file order
    std::vector<std::string> skipped;   // charts left out whole, one line each ("dance-double Hard: ...")
};

// The shortest gap from a note's end (a tap's onset, a hold's release) to the next note in its
// lane that the battle can judge apart: closer notes are left out and counted.
inline constexpr double kMinLaneGapMs = 280;
// Tempo and pause limits: outside them a chart is refused, naming where.
inline constexpr double kMaxBpm = 1000;
inline constexpr double kMaxPauseSeconds = 60;
// The largest chart file read (a step file or beatmap).
inline constexpr std::uintmax_t kMaxChartBytes = 4u << 20;

// Sorts the notes, drops those too close in their lane (counted) and checks that none comes
// before the audio starts. `where` says where a note is for an error ("measure 3").
void FinishNotes(ImportedChart& chart);

}  // namespace bd::importer
