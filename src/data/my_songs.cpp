/*
 * Finds, reads and describes imported songs, each a folder with a record file that names its audio
 * and charts. Find checks a name and hands its folder to Read, which maps the record, checks the
 * file names in it and only then fills in where the song lies. ChartFor and RegisterTrack work on
 * the MySong that comes back, and ToJson produces a record with the same keys the field tables
 * read. The folder that holds the songs is shared by all threads behind one lock.
 */
#include "data/my_songs.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/audio.h"
#include "platform/json_mapper.h"
#include "platform/resources.h"
#include "platform/store.h"

namespace bd::json {

template <>
struct Fields<MySongChart> {
    static constexpr auto list = std::tuple{
        Required("difficulty", &MySongChart::difficulty),
        Key("name", &MySongChart::name),
        Key("level", &MySongChart::level),
        Required("file", &MySongChart::file),
        Key("notes", &MySongChart::notes),
        Key("holds", &MySongChart::holds),
        Key("standIn", &MySongChart::standIn),
    };
};

template <>
struct Fields<MySong> {
    static constexpr auto list = std::tuple{
        Key("title", &MySong::title),
        Key("artist", &MySong::artist),
        Required("audio", &MySong::audio),
        Key("length", &MySong::length),
        Required("charts", &MySong::charts),
    };
};

}  // namespace bd::json

namespace bd::my_songs {

namespace {

// A function-local static is built on first use, so the lock is ready even for a call made during
// static initialization.
std::mutex& FolderLock() {
    static std::mutex m;
    return m;
}
std::filesystem::path& FolderSet() {
    static std::filesystem::path f;
    return f;
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        // Plain char may be signed; without the cast, UTF-8 bytes would be negative and fall under
        // the 0x20 test.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A file name beside song.meta: no folders, nothing that climbs out.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

// Returns a copy, so the caller holds no reference to the shared path once the lock is released.
// An empty path set through SetFolder brings the default back.
std::filesystem::path Folder() {
    std::lock_guard<std::mutex> hold(FolderLock());
    if (!FolderSet().empty()) return FolderSet();
    return Store::DataDir() / "songs";
}

void SetFolder(std::filesystem::path folder) {
    std::lock_guard<std::mutex> hold(FolderLock());
    FolderSet() = std::move(folder);
}

bool IsMySong(std::string_view songName) { return songName.substr(0, kPrefix.size()) == kPrefix; }
std::string SongName(std::string_view name) { return std::string(kPrefix) + std::string(name); }
// The result is a view into the argument, so the caller's string must outlive it.
std::string_view NameOf(std::string_view songName) {
    return IsMySong(songName) ? songName.substr(kPrefix.size()) : songName;
}

std::vector<std::string> List() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') continue;  // staging folders of an import under way
        if (!entry.is_directory(ec)) continue;
        if (!std::filesystem::exists(entry.path() / kRecord, ec)) continue;
        names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the list stable between calls.
    std::sort(names.begin(), names.end());
    return names;
}

Result<MySong> Read(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kRecord;
    auto text = Resources::ReadFile(file);
    if (!text) return Error(file.string() + ": cannot be read");
    thread_local json::Parser parser;
    json::Context cx{file.string()};
    MySong song;
    if (!json::Map(parser, *text, song, cx)) return Error(cx.Problems());
    // Gathers every bad file name, so one reading reports them all.
    std::vector<std::string> errors;
    if (!PlainFileName(song.audio)) errors.push_back(file.string() + ": audio: \"" + song.audio + "\" is not a file beside it");
    if (song.charts.empty()) errors.push_back(file.string() + ": charts: the song has none");
    for (const MySongChart& c : song.charts)
        if (!PlainFileName(c.file)) errors.push_back(file.string() + ": charts: \"" + c.file + "\" is not a file beside it");
    if (!errors.empty()) return Error(std::move(errors));
    // The folder is not part of the record; RegisterTrack needs it to build the audio path.
    song.folder = folder;
    return song;
}

Result<MySong> Find(std::string_view name) {
    const std::string n(name);
    // The plain-name test also refuses an empty name, so it must come before front(). Names with a
    // leading dot are refused because List skips them too.
    if (!PlainFileName(n) || n.front() == '.') return Error("\"" + n + "\" is not a song name");
    return Read(Folder() / n);
}

// Tries the exact difficulty, then "normal", then the first chart; null means the song has no
// charts. The pointer leads into `song` and lasts only as long as its chart list is unchanged.
const MySongChart* ChartFor(const MySong& song, std::string_view difficulty) {
    for (const MySongChart& c : song.charts)
        if (c.difficulty == difficulty) return &c;
    for (const MySongChart& c : song.charts)
        if (c.difficulty == "normal") return &c;
    return song.charts.empty() ? nullptr : &song.charts.front();
}

// Ties the track name, the song name plus "-Inst", to the audio file on disk and returns that
// name.
std::string RegisterTrack(const MySong& song, std::string_view songName) {
    std::string track = std::string(songName) + "-Inst";
    Audio::SetClipFile(track, song.folder / song.audio);
    return track;
}

// Must write every key the field tables require, or Read would refuse the record. The length keeps
// three decimals: 12.3456 becomes 12.346.
std::string ToJson(const MySong& song) {
    char length[32];
    std::snprintf(length, sizeof length, "%.3f", song.length);
    std::string out = "{\n  \"title\": " + Quote(song.title) + ",\n  \"artist\": " + Quote(song.artist) +
                      ",\n  \"audio\": " + Quote(song.audio) + ",\n  \"length\": " + length + ",\n  \"charts\": [";
    for (size_t i = 0; i < song.charts.size(); ++i) {
        const MySongChart& c = song.charts[i];
        out += std::string(i ? "," : "") + "\n    {\"difficulty\": " + Quote(c.difficulty) + ", \"name\": " + Quote(c.name) +
               ", \"level\": " + Quote(c.level) + ", \"file\": " + Quote(c.file) + ", \"notes\": " + std::to_string(c.notes) +
               ", \"holds\": " + std::to_string(c.holds) + ", \"standIn\": " + Quote(c.standIn) + "}";
    }
    return out + "\n  ]\n}\n";
}

}  // namespace bd::my_songs
