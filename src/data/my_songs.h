#pragma once
// The player's own songs: each imported song is a folder `songs/<name>/` in the data folder with
// its audio, one chart per difficulty in the game's chart format and `song.meta`, which says
// what the folder holds. In the run state and the saved progress such a song is "my:<name>"
// (its best score under "my:<name>Score").
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace bd {

struct MySongChart {
    std::string difficulty;  // "easy", "normal", "hard", or a chart's own name ("edit", "challenge")
    std::string name;        // as the imported file named it ("Beginner"), for the player
    std::string level;       // "7"; empty when the file gave none
    std::string file;        // the chart, beside song.meta ("hard.json")
    std::int32_t notes = 0;  // every note the battle plays (holds included)
    std::int32_t holds = 0;
    std::string standIn;     // the difficulty whose chart stands in for this missing one; empty: its own
};

struct MySong {
    std::string title;
    std::string artist;
    std::string audio;         // the audio file, beside song.meta
    double length = 0;         // seconds of audio
    std::vector<MySongChart> charts;
    std::filesystem::path folder;  // where it was read from (not stored)
};

namespace my_songs {

inline constexpr std::string_view kPrefix = "my:";
inline constexpr const char* kRecord = "song.meta";  // JSON; not named .json, so a chart glob leaves it out

// The folder that holds the songs: "songs" in the data folder, unless set for this run.
std::filesystem::path Folder();
void SetFolder(std::filesystem::path folder);  // empty: back to the data folder's

// "my:<name>" for an imported song's name, and back.
bool IsMySong(std::string_view songName);
std::string SongName(std::string_view name);
std::string_view NameOf(std::string_view songName);

// The names of the stored songs (folders holding song.meta), sorted; no record is read, so a
// list of a thousand songs costs one folder listing.
std::vector<std::string> List();
// Reads a song's record from its folder; an error names the file and what is wrong.
Result<MySong> Read(const std::filesystem::path& folder);
// The stored song `name` (not prefixed).
Result<MySong> Find(std::string_view name);
// The chart for a difficulty: the one of that name, else normal, else the first.
const MySongChart* ChartFor(const MySong& song, std::string_view difficulty);
// Makes the song's audio the clip of its one track ("my:<name>-Inst") and returns that name.
std::string RegisterTrack(const MySong& song, std::string_view songName);
// The record's JSON text.
std::string ToJson(const MySong& song);

}  // namespace my_songs

}  // namespace bd
