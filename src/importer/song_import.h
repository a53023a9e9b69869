#pragma once
// Importing the player's own songs: chart files, song folders (a chart beside its audio) and
// zip archives become songs in the data folder (`songs/<name>/`: the audio as given, one chart
// per difficulty in the game's own chart format, and song.meta). Each song is staged in a
// temporary folder beside the others and moved in with one rename, so a song is there whole or
// not at all; importing the same song again replaces it (its best score, kept in the saved
// progress under its name, stays).
#include <filesystem>
#include <string>
#include <vector>

#include "data/my_songs.h"
#include "platform/result.h"

namespace bd::importer {

// One song read and converted, ready to be stored.
struct PreparedSong {
    std::string name;                      // the folder's name, "my:<name>" in the game
    MySong record;                         // what song.meta will say
    std::vector<std::string> chartJson;    // the game's chart text, one per record.charts entry
    std::filesystem::path audioFrom;       // the audio file to copy
    std::vector<std::string> lines;        // one line per difficulty, and what was left out whole
};

// Reads one song from a chart file or a folder holding one song's charts (a step file, or
// several beatmaps of one song). Errors name the file and the line or measure.
Result<std::vector<PreparedSong>> PrepareSongs(const std::filesystem::path& path);

// Stores a prepared song in `songsFolder` (staged, then moved in with one rename); replaces a
// song of the same name.
Status StoreSong(const PreparedSong& song, const std::filesystem::path& songsFolder);

struct ImportOptions {
    bool dryRun = false;
    std::filesystem::path songsFolder;  // empty: my_songs::Folder()
};

struct ImportOutcome {
    std::vector<std::string> lines;   // what was read, one line a difficulty
    std::vector<std::string> errors;  // what was refused, naming the file and where
    std::vector<std::string> stored;  // the names of the songs stored
};

// Imports every song found at the paths: chart files (.sm, .ssc, .osu), folders (a song folder,
// or a folder of song folders) and archives (.zip, .osz). Each song is imported whole or not at
// all; one that is refused leaves the others to be imported.
ImportOutcome Import(const std::vector<std::filesystem::path>& paths, const ImportOptions& options);

}  // namespace bd::importer
