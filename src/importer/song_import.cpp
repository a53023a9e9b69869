/*
 * Imports songs from chart files, song folders and archives into the player's songs folder. Import
 * unpacks an archive into a temporary folder, and Gather finds the charts, reads them and passes
 * each song to Convert, which checks the audio, names the difficulties and builds the chart JSON.
 * The result is a PreparedSong held in memory, apart from the audio, which is still only a path to
 * the source file. StoreSong then writes everything to a staging folder and moves that into place,
 * so the source must exist until it returns. Errors are collected as lines, so one bad song does
 * not stop the others in Import.
 */
#include "importer/song_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "importer/beatmap_file.h"
#include "importer/chart_text.h"
#include "importer/step_file.h"
#include "importer/zip_reader.h"
#include "platform/resources.h"
#include "platform/sound_file.h"

namespace bd::importer {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxAudioBytes = 64u << 20;

// Lower case, so that "SONG.OSU" is known as a beatmap too.
std::string Ext(const fs::path& p) { return Lower(p.extension().string()); }
bool IsChart(const fs::path& p) {
    const std::string e = Ext(p);
    return e == ".sm" || e == ".ssc" || e == ".osu";
}
bool IsArchive(const fs::path& p) {
    const std::string e = Ext(p);
    return e == ".zip" || e == ".osz";
}
bool IsAudio(const fs::path& p) {
    const std::string e = Ext(p);
    return e == ".ogg" || e == ".mp3" || e == ".wav";
}

std::string Mb(std::uintmax_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return buf;
}

// The size is checked before the file is loaded, so an oversized file is never read into memory.
// The extension alone picks the reader. The folder is set here because the readers get only text
// and a name, and FindAudio needs it to look for the audio.
Result<ImportedSong> ReadChart(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return Error(file.string() + ": cannot be read: " + ec.message());
    if (size > kMaxChartBytes)
        return Error(file.string() + ": the file is " + Mb(size) + "; chart files of up to " + Mb(kMaxChartBytes) +
                     " are imported");
    auto text = Resources::ReadFile(file);
    if (!text) return Error(file.string() + ": cannot be read");
    ImportedSong song = Ext(file) == ".osu" ? BD_TRY(ReadBeatmapFile(*text, file.string()))
                                            : BD_TRY(ReadStepFile(*text, file.string()));
    song.folder = file.parent_path();
    return song;
}

// The audio file a chart names, found in its folder (the name's case may differ on disk).
Result<fs::path> FindAudio(const ImportedSong& song) {
    std::error_code ec;
    const std::string named = song.audio;
    if (!named.empty()) {
        // Any ".." in the name is refused, wherever it stands, and so is an absolute path: the
        // audio has to be named from the song's folder.
        if (named.find("..") != std::string::npos || fs::path(named).is_absolute())
            return Error(song.source + ": the audio \"" + named + "\" is outside the song's folder");
        const fs::path direct = song.folder / named;
        if (fs::is_regular_file(direct, ec)) return direct;
        // The exact path comes first; this search ignores case for ASCII letters. It compares file
        // names only and looks directly in the song's folder, so a subfolder in the given name
        // plays no part here.
        for (const auto& e : fs::directory_iterator(song.folder, ec))
            if (Lower(e.path().filename().string()) == Lower(fs::path(named).filename().string()) && e.is_regular_file(ec))
                return e.path();
        return Error(song.source + ": its audio file \"" + named + "\" is not in " + song.folder.string());
    }
    // With no name given, a lone audio file in the folder is taken. Two or more are an error,
    // because picking one could pair the chart with the wrong music.
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(song.folder, ec))
        if (IsAudio(e.path()) && e.is_regular_file(ec)) found.push_back(e.path());
    if (found.size() == 1) return found.front();
    return Error(song.source + ": names no audio file" +
                 (found.empty() ? std::string(" and none is beside it") : std::string(" and several are beside it")));
}

// The kind of audio from its first bytes: ".ogg", ".mp3", ".wav", or empty.
std::string AudioKind(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a file shorter than 12 bytes leaves zeros that match none of the marks
    // below.
    unsigned char h[12] = {};
    in.read(reinterpret_cast<char*>(h), 12);
    if (!std::equal(h, h + 4, "OggS")) {
        if (std::equal(h, h + 4, "RIFF") && std::equal(h + 8, h + 12, "WAVE")) return ".wav";
        // An MP3 starts either with an ID3 tag or directly with a frame, whose first eleven bits
        // are all set: FF followed by a byte whose top three bits are 1.
        if (std::equal(h, h + 3, "ID3") || (h[0] == 0xFF && (h[1] & 0xE0) == 0xE0)) return ".mp3";
        return {};
    }
    return ".ogg";
}

struct Audio {
    fs::path file;
    std::string kind;
    double length = 0;
};

// Finds the audio and makes sure it can be used before any chart is converted. The kind comes from
// the content and not from the file's extension, and Convert uses it to name the stored copy: an
// Ogg file called "song.mp3" is stored as "audio.ogg".
Result<Audio> CheckAudio(const ImportedSong& song) {
    Audio a;
    a.file = BD_TRY(FindAudio(song));
    std::error_code ec;
    const auto size = fs::file_size(a.file, ec);
    if (ec) return Error(a.file.string() + ": cannot be read: " + ec.message());
    if (size > kMaxAudioBytes)
        return Error(a.file.string() + ": the audio is " + Mb(size) + "; audio files of up to " + Mb(kMaxAudioBytes) +
                     " are imported");
    a.kind = AudioKind(a.file);
    if (a.kind.empty()) return Error(a.file.string() + ": not Ogg Vorbis, MP3 or WAV audio");
#ifdef __EMSCRIPTEN__
    // The page's sound library decodes Ogg Vorbis and WAV only.
    if (a.kind == ".mp3") return Error(a.file.string() + ": MP3 is not played in the page; pick an Ogg Vorbis or WAV file");
#endif
    const auto info = ReadSoundFileInfo(a.file);
    // A length above zero is required because Convert drops the notes that come after it.
    if (!info || info->Length() <= 0) return Error(a.file.string() + ": the audio cannot be read (damaged or empty)");
    a.length = info->Length();
    return a;
}

// Difficulty names onto easy, normal and hard; `rank` orders two of one difficulty (the higher
// takes the name, the other keeps its own).
struct Base {
    std::string difficulty;
    int rank = 0;
};
// Exact names are tried first and mostly rank 1, so a chart called "Hard" takes the name hard from
// one called "Challenge", which ranks 0. In beatmaps a word inside a longer name also counts, at
// rank 0: "Light Insane" maps to hard. An empty difficulty means that the chart keeps a name of
// its own.
Base BaseOf(const ImportedChart& c, bool beatmap) {
    const std::string d = Lower(Trim(c.difficulty));
    if (d == "beginner") return {"easy", 0};
    if (d == "easy") return {"easy", 1};
    if (d == "medium" || d == "normal") return {"normal", 1};
    if (d == "hard") return {"hard", 1};
    if (d == "challenge" || d == "expert") return {"hard", 0};
    if (beatmap) {  // beatmaps name their difficulties freely
        if (d.find("easy") != std::string::npos || d.find("beginner") != std::string::npos) return {"easy", 0};
        if (d.find("normal") != std::string::npos) return {"normal", 0};
        if (d.find("hard") != std::string::npos || d.find("insane") != std::string::npos) return {"hard", 0};
    }
    return {};
}

std::string LeftOutText(const LeftOut& l) {
    std::string out;
    auto add = [&out](int n, const char* one, const char* many) {
        // Kinds with a count of zero are left out, and the comma is added only after an earlier
        // entry: 2 mines and 1 lift give "2 mines, 1 lift".
        if (n > 0) out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
    };
    add(l.mines, "mine", "mines");
    add(l.fakes, "fake", "fakes");
    add(l.lifts, "lift", "lifts");
    add(l.inWarps, "note in a warp", "notes in warps");
    add(l.tooClose, "note too close after another in its lane", "notes too close after others in their lanes");
    add(l.afterEnd, "note after the audio ends", "notes after the audio ends");
    return out.empty() ? "nothing" : out;
}

// Writes the chart as song JSON. The notes are cut into sections of 16 by count and not by musical
// time, so 40 notes give sections of 16, 16 and 8. Each note is written as its time, lane and hold
// length, with times rounded to whole milliseconds: a tap at 1000.4 ms in lane 2 becomes [1000, 2,
// 0].
std::string ChartJson(const ImportedChart& c, const std::string& title) {
    // A chart without a tempo is written with 120. Where the tempo varies, the lowest one is used;
    // the notes carry times in milliseconds, so their places do not depend on it.
    const int bpm = static_cast<int>(std::lround(c.minBpm > 0 ? c.minBpm : 120));
    constexpr size_t kPerSection = 16;
    std::string sections;
    size_t count = 0;
    for (size_t i = 0; i < c.notes.size(); i += kPerSection, ++count) {
        std::string entries;
        for (size_t k = i; k < std::min(c.notes.size(), i + kPerSection); ++k) {
            const ImportedNote& n = c.notes[k];
            entries += (k > i ? ", [" : "[") + std::to_string(std::llround(n.ms)) + ", " + std::to_string(n.lane) + ", " +
                       std::to_string(std::llround(n.holdMs)) + "]";
        }
        sections += std::string(count ? ",\n" : "\n") + "      {\"mustHitSection\": true, \"typeOfSection\": 0, \"lengthInSteps\": 16, " +
                    "\"sectionNotes\": [" + entries + "], \"bpm\": " + std::to_string(bpm) +
                    ", \"changeBPM\": false, \"altAnim\": false}";
    }
    std::string quoted = "\"";
    // Quotes and backslashes are escaped and control characters dropped, as JSON strings allow
    // neither bare. The cast matters: with a signed char, the bytes of non-ASCII letters would be
    // negative and be dropped as well.
    for (char ch : title) {
        if (ch == '"' || ch == '\\') quoted += '\\';
        if (static_cast<unsigned char>(ch) >= 0x20) quoted += ch;
    }
    quoted += "\"";
    return "{\n  \"song\": {\n    \"player2\": \"\", \"player1\": \"\", \"speed\": 1.6, \"needsVoices\": false,\n"
           "    \"sectionLengths\": [], \"song\": " + quoted + ", \"bpm\": " + std::to_string(bpm) +
           ", \"sections\": " + std::to_string(count) + ", \"validScore\": true,\n    \"notes\": [" + sections +
           "\n    ]\n  },\n  \"bmp\": " + std::to_string(bpm) + ",\n  \"sections\": " + std::to_string(count) +
           ",\n  \"notes\": []\n}\n";
}

// Turns one read song into what is stored: difficulties named, stand-ins for missing ones.
Result<PreparedSong> Convert(ImportedSong song, bool beatmap, const fs::path& chartFile) {
    // The audio is checked first, since its length decides which notes stay. Charts are then
    // filtered, given unique names and added to the record, with record.charts and chartJson
    // growing together.
    PreparedSong out;
    const Audio audio = BD_TRY(CheckAudio(song));
    out.audioFrom = audio.file;
    std::string title = song.title.empty() ? chartFile.stem().string() : song.title;
    // The folder name is built from title and artist, then from the chart's file name, then is
    // plainly "song". The later steps are needed because Slug gives nothing for a title without
    // ASCII letters or digits. Two songs with the same slug share a folder, and the one stored
    // later replaces the earlier.
    out.name = Slug(song.artist.empty() ? title : title + " " + song.artist);
    if (out.name.empty()) out.name = Slug(chartFile.stem().string());
    if (out.name.empty()) out.name = "song";
    out.record.title = title;
    out.record.artist = song.artist;
    out.record.audio = "audio" + audio.kind;
    out.record.length = audio.length;
    const std::string head = song.artist.empty() ? title : title + " — " + song.artist;
    for (const std::string& s : song.skipped) out.lines.push_back(head + ": " + s);

    // The audio's end: notes after it could never be played.
    for (ImportedChart& c : song.charts) {
        // For 90 seconds of audio the limit is 90000 ms: a note at exactly 90000 stays, one at
        // 90001 goes. Only the start is compared, so a hold may run past the end. The order of the
        // remaining notes is unchanged.
        const double endMs = audio.length * 1000.0;
        const auto past = std::remove_if(c.notes.begin(), c.notes.end(), [&](const ImportedNote& n) { return n.ms > endMs; });
        c.leftOut.afterEnd += static_cast<int>(c.notes.end() - past);
        c.notes.erase(past, c.notes.end());
    }
    // Pointers into song.charts, which must not grow or shrink from here on: the maps and lists
    // below all refer to charts by these addresses.
    std::vector<ImportedChart*> playable;
    for (ImportedChart& c : song.charts) {
        if (c.notes.empty()) {
            out.lines.push_back(head + ": " + (c.difficulty.empty() ? std::string("a chart") : c.difficulty) +
                                ": left out (no notes to play; left out: " + LeftOutText(c.leftOut) + ")");
            continue;
        }
        playable.push_back(&c);
    }
    if (playable.empty()) return Error(song.source + ": no chart with notes that Beat Duel can play");

    // Who takes each of the three names: the highest rank, the first of equals.
    std::map<std::string, ImportedChart*> owner;
    std::map<ImportedChart*, Base> base;
    for (ImportedChart* c : playable) {
        base[c] = BaseOf(*c, beatmap);
        const Base& b = base[c];
        if (b.difficulty.empty()) continue;
        auto it = owner.find(b.difficulty);
        // Only a strictly higher rank takes the name over, so of two equals the earlier chart
        // keeps it.
        if (it == owner.end() || base[it->second].rank < b.rank) owner[b.difficulty] = c;
    }
    std::set<std::string> used;
    std::vector<std::pair<std::string, ImportedChart*>> named;
    for (ImportedChart* c : playable) {
        std::string key;
        for (const auto& [d, who] : owner)
            if (who == c) key = d;
        // A chart that owns none of the three names is called by its difficulty, or by its
        // description if it has no difficulty. Edit charts add their description, as several can
        // share the name "edit". A second chart called "Hard" becomes "hard-2", which leaves the
        // plain name to its owner.
        if (key.empty()) {
            const std::string own = Slug(c->difficulty.empty() ? c->description : c->difficulty);
            key = own.empty() ? "chart" : own;
            if (Lower(c->difficulty) == "edit" && !Slug(c->description).empty()) key = "edit-" + Slug(c->description);
            if (key == "easy" || key == "normal" || key == "hard") key += "-2";
        }
        const std::string stem = key;
        // Numbers repeated names, as each key becomes a file name: three charts called "Expert
        // Mix" give "expert-mix", "expert-mix-2" and "expert-mix-3".
        for (int n = 2; used.count(key); ++n) key = stem + "-" + std::to_string(n);
        used.insert(key);
        named.emplace_back(key, c);
    }
    auto addChart = [&](const std::string& key, const ImportedChart& c, const std::string& standIn) {
        MySongChart entry;
        entry.difficulty = key;
        entry.name = c.difficulty.empty() ? c.description : c.difficulty;
        entry.level = c.level;
        entry.file = key + ".json";
        entry.notes = static_cast<std::int32_t>(c.notes.size());
        entry.holds = c.Holds();
        entry.standIn = standIn;
        out.record.charts.push_back(entry);
        out.chartJson.push_back(ChartJson(c, title));
        if (!standIn.empty()) {
            out.lines.push_back(head + ": " + key + ": the " + standIn + " chart stands in (the song has no " + key +
                                " chart): " + std::to_string(entry.notes) + " notes");
            return;
        }
        // One tempo is printed once, a varying one as a range such as "tempo 120–180 BPM".
        const std::string tempo = c.minBpm <= 0 ? std::string("tempo not given")
                                  : c.minBpm == c.maxBpm ? "tempo " + Short(c.minBpm) + " BPM"
                                                         : "tempo " + Short(c.minBpm) + "–" + Short(c.maxBpm) + " BPM";
        out.lines.push_back(head + ": " + key + " (" + (entry.name.empty() ? key : entry.name) +
                            (c.level.empty() ? std::string() : " " + c.level) + "): " + std::to_string(entry.notes) +
                            " notes, " + std::to_string(entry.holds) + (entry.holds == 1 ? " hold" : " holds") + "; left out: " + LeftOutText(c.leftOut) + "; " +
                            tempo + "; length " + MinutesSeconds(audio.length) + "; first note at " +
                            Fixed3(c.notes.front().ms / 1000) + " s");
    };
    // The three names first, in order, then the charts that keep their own names.
    static const char* kOrder[] = {"easy", "normal", "hard"};
    // Which owner stands in for a missing name, nearest first: a song with only easy and hard uses
    // easy for normal.
    static const std::map<std::string, std::vector<std::string>> kNearest = {
        {"easy", {"normal", "hard"}}, {"normal", {"easy", "hard"}}, {"hard", {"normal", "easy"}}};
    for (const char* d : kOrder) {
        if (owner.count(d)) {
            addChart(d, *owner[d], "");
            continue;
        }
        const ImportedChart* from = nullptr;
        std::string fromName;
        for (const std::string& n : kNearest.at(d))
            if (owner.count(n)) {
                from = owner[n];
                fromName = n;
                break;
            }
        // named is never empty here, because a song without playable charts was refused above.
        if (!from) {  // only charts of their own names: the first stands in
            from = named.front().second;
            fromName = named.front().first;
        }
        addChart(d, *from, fromName);
    }
    for (const auto& [key, c] : named)
        if (!owner.count(key) || owner[key] != c) addChart(key, *c, "");
    return out;
}

// The chart files of one folder: a step file (.ssc before .sm of the same name) and beatmaps.
std::vector<fs::path> ChartsIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (IsChart(e.path()) && e.is_regular_file(ec)) files.push_back(e.path());
    // Directory order is not defined. Sorting makes the outcome repeatable, including which of two
    // equally ranked beatmaps takes a difficulty name.
    std::sort(files.begin(), files.end());
    std::vector<fs::path> out;
    for (const fs::path& f : files) {
        if (Ext(f) == ".sm") {
            bool twin = false;
            // Both formats of one song would otherwise be imported as two songs with the same
            // name.
            for (const fs::path& g : files) twin |= Ext(g) == ".ssc" && g.stem() == f.stem();
            if (twin) continue;
        }
        out.push_back(f);
    }
    return out;
}

// Every song in a folder: its own charts, or those of the song folders in it.
void GatherFolder(const fs::path& folder, std::vector<PreparedSong>& out, std::vector<std::string>& errors) {
    // Charts directly in the folder win: subfolders are looked at only when there are none. A
    // subfolder is entered only if it holds charts itself, so the search goes one level down and
    // no further.
    std::vector<fs::path> charts = ChartsIn(folder);
    if (charts.empty()) {
        std::error_code ec;
        std::vector<fs::path> subs;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.is_directory(ec)) subs.push_back(e.path());
        std::sort(subs.begin(), subs.end());
        // Errors count as a find too. The message about missing chart files is added only when the
        // subfolders gave neither a song nor an error.
        const size_t before = out.size() + errors.size();
        for (const fs::path& sub : subs)
            if (!ChartsIn(sub).empty()) GatherFolder(sub, out, errors);
        if (out.size() + errors.size() == before) errors.push_back(folder.string() + ": no chart files (.sm, .ssc, .osu) in it");
        return;
    }
    // Beatmaps of one song (same audio, title and artist) are its difficulties: one bad file
    // refuses that song.
    std::map<std::string, ImportedSong> beatmaps;
    std::map<std::string, fs::path> firstFile;
    bool beatmapRefused = false;
    std::vector<std::string> order;
    for (const fs::path& f : charts) {
        Result<ImportedSong> read = ReadChart(f);
        if (!read) {
            for (const std::string& l : read.error().lines) errors.push_back(l);
            beatmapRefused |= Ext(f) == ".osu";
            continue;
        }
        // A step file is a whole song with all its charts, so it is converted at once. It stays in
        // out even if a beatmap in the same folder is refused later.
        if (Ext(f) != ".osu") {
            auto song = Convert(std::move(*read), false, f);
            if (!song) {
                for (const std::string& l : song.error().lines) errors.push_back(l);
                continue;
            }
            out.push_back(std::move(*song));
            continue;
        }
        // The fields come from single lines and cannot contain a newline, so the joined key cannot
        // mix up two different songs.
        const std::string key = read->audio + "\n" + read->title + "\n" + read->artist;
        auto it = beatmaps.find(key);
        if (it == beatmaps.end()) {
            beatmaps.emplace(key, std::move(*read));
            firstFile[key] = f;
            order.push_back(key);
        } else {
            // A later beatmap gives only its chart. Title, artist, audio and folder stay those of
            // the first, whose file name also serves if the title is empty.
            for (ImportedChart& c : read->charts) it->second.charts.push_back(std::move(c));
            it->second.source += ", " + f.filename().string();
        }
    }
    // A beatmap that could not be read may belong to any of the folder's songs: none is imported.
    if (beatmapRefused) {
        if (!order.empty()) errors.push_back(folder.string() + ": its beatmaps are not imported while one of them is refused");
        return;
    }
    for (const std::string& key : order) {
        // Songs are converted in the order their first file was met. Each key occurs once in
        // order, so moving the song out of the map is fine.
        auto song = Convert(std::move(beatmaps[key]), true, firstFile[key]);
        if (!song) {
            for (const std::string& l : song.error().lines) errors.push_back(l);
            continue;
        }
        out.push_back(std::move(*song));
    }
}

// Handles a folder or a single chart file. A file named directly is read alone: other beatmaps of
// the same song beside it are not joined to it as they are for a folder.
void Gather(const fs::path& path, std::vector<PreparedSong>& out, std::vector<std::string>& errors) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return GatherFolder(path, out, errors);
    if (!fs::exists(path, ec)) return errors.push_back(path.string() + ": no such file or folder");
    if (!IsChart(path))
        return errors.push_back(path.string() + ": not a chart file (.sm, .ssc, .osu), song folder or archive (.zip, .osz)");
    Result<ImportedSong> song = ReadChart(path);
    if (!song) {
        for (const std::string& l : song.error().lines) errors.push_back(l);
        return;
    }
    auto prepared = Convert(std::move(*song), Ext(path) == ".osu", path);
    if (!prepared) {
        for (const std::string& l : prepared.error().lines) errors.push_back(l);
        return;
    }
    out.push_back(std::move(*prepared));
}

void WriteFile(const fs::path& file, const std::string& text, std::vector<std::string>& errors) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // The stream buffers its output, so a full disk may show only at the flush. The test has to
    // come after it.
    out.flush();
    if (!out) errors.push_back(file.string() + ": cannot be written");
}

// Gives each store in this process a different staging folder, also when two run at once; the
// process id keeps separate processes apart.
std::atomic<int> stagingCount{0};

}  // namespace

// All or nothing: one error anywhere under the path returns the errors and no songs, whereas
// Import keeps the songs that succeeded. Archives are unpacked in Import, so a zip file given here
// is refused as not a chart.
Result<std::vector<PreparedSong>> PrepareSongs(const fs::path& path) {
    std::vector<PreparedSong> songs;
    std::vector<std::string> errors;
    Gather(path, songs, errors);
    if (!errors.empty()) return Error(std::move(errors));
    return songs;
}

// Builds the complete song beside its destination and only then gives it its final name. If
// copying or writing fails, the target is not touched and a song already stored there stays as it
// was.
Status StoreSong(const PreparedSong& song, const fs::path& songsFolder) {
    std::error_code ec;
    fs::create_directories(songsFolder, ec);
    if (ec) return Error(songsFolder.string() + ": cannot be made: " + ec.message());
    // Staged inside the songs folder because rename cannot move between file systems, as it might
    // have to from a temporary folder.
    const fs::path staging = songsFolder / (".import-" + song.name + "-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(stagingCount++));
    fs::remove_all(staging, ec);
    fs::create_directory(staging, ec);
    if (ec) return Error(staging.string() + ": cannot be made: " + ec.message());
    std::vector<std::string> errors;
    fs::copy_file(song.audioFrom, staging / song.record.audio, fs::copy_options::overwrite_existing, ec);
    if (ec) errors.push_back(song.audioFrom.string() + ": cannot be copied: " + ec.message());
    // Stops at the first chart that fails; the record is written only when the audio and every
    // chart are in place.
    for (size_t i = 0; i < song.record.charts.size() && errors.empty(); ++i)
        WriteFile(staging / song.record.charts[i].file, song.chartJson[i], errors);
    if (errors.empty()) WriteFile(staging / my_songs::kRecord, my_songs::ToJson(song.record), errors);
    const fs::path target = songsFolder / song.name;
    if (errors.empty()) {
        // A new song needs just a rename, which puts the finished folder in place in one step.
        if (!fs::exists(target, ec)) {
            if (::rename(staging.c_str(), target.c_str()) != 0)
                errors.push_back(target.string() + ": cannot be moved into place: " + std::strerror(errno));
        } else {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
            // The new song and the old one change places in one step; the old one is then removed.
            if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
                errors.push_back(target.string() + ": cannot be replaced: " + std::strerror(errno));
#else
            const fs::path old = staging.string() + "-old";
            if (::rename(target.c_str(), old.c_str()) != 0 || ::rename(staging.c_str(), target.c_str()) != 0)
                errors.push_back(target.string() + ": cannot be replaced: " + std::strerror(errno));
            fs::remove_all(old, ec);
#endif
        }
    }
    fs::remove_all(staging, ec);  // what was staged, or after an exchange the old song
    if (!errors.empty()) return Error(std::move(errors));
    return {};
}

// Works through the paths one by one and goes on after errors, so the outcome can hold stored
// songs and errors together. A dry run does all the reading, checking and converting, and returns
// the same report lines, but stores nothing.
ImportOutcome Import(const std::vector<fs::path>& paths, const ImportOptions& options) {
    ImportOutcome outcome;
    const fs::path folder = options.songsFolder.empty() ? my_songs::Folder() : options.songsFolder;
    for (const fs::path& path : paths) {
        std::error_code ec;
        fs::path scratch;
        std::vector<PreparedSong> songs;
        // A folder whose name ends in ".zip" is still read as a folder.
        if (IsArchive(path) && !fs::is_directory(path, ec)) {
            std::string pattern = (fs::temp_directory_path(ec) / "beatduel-import-XXXXXX").string();
            // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
            // afterwards.
            if (!::mkdtemp(pattern.data())) {
                outcome.errors.push_back(path.string() + ": no temporary folder to unpack it in");
                continue;
            }
            scratch = pattern;
            if (Status unpacked = UnpackZip(path, scratch); !unpacked) {
                for (const std::string& l : unpacked.error().lines) outcome.errors.push_back(l);
            } else {
                Gather(scratch, songs, outcome.errors);
            }
        } else {
            Gather(path, songs, outcome.errors);
        }
        for (const PreparedSong& song : songs) {
            // The report lines are added before storing, so they appear even for a song that then
            // fails to store.
            for (const std::string& l : song.lines) outcome.lines.push_back(l);
            if (options.dryRun) continue;
            if (Status stored = StoreSong(song, folder); !stored) {
                for (const std::string& l : stored.error().lines) outcome.errors.push_back(l);
                continue;
            }
            outcome.stored.push_back(song.name);
        }
        // Removed only after storing, since the prepared songs still point at audio inside it. For
        // a path that was not an archive scratch is empty and nothing is deleted.
        if (!scratch.empty()) fs::remove_all(scratch, ec);
    }
    return outcome;
}

}  // namespace bd::importer
