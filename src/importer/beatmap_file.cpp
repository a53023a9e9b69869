/*
 * Turns the text of one beatmap into a song with a single chart, in one pass over its lines. The
 * current section decides how a line is read: key and value pairs fill the song and chart fields,
 * timing points give the tempo range, and hit objects become notes. A wrong header, mode or key
 * count ends the reading at once, while bad timing points and notes are gathered so that one run
 * reports them all. The mode and key count must be read before the first hit object, which is
 * checked against them. Only a file without errors reaches FinishNotes and is returned.
 */
#include "importer/beatmap_file.h"

#include <algorithm>
#include <cmath>

#include "importer/chart_text.h"

namespace bd::importer {

namespace {

// Rounds down, so 1234.7 gives 1234 and -0.5 gives -1, which still counts as before the audio. The
// 9e15 limit keeps the value where a double holds whole numbers exactly, and leaves room in a long
// long for the lane's multiplication by 4 and for end minus start.
bool Whole(std::string_view s, long long& out) {
    double d = 0;
    if (!ParseNumber(s, d) || std::fabs(d) > 9e15) return false;
    out = std::llround(std::floor(d));
    return true;
}

bool Real(std::string_view s, double& out) { return ParseNumber(s, out); }

// Keeps empty fields, so "a,,b" gives three and positions stay true. The result has at least one
// field even for empty text, which is why the hold's end can take [0] unchecked. The fields are
// views into the caller's text.
std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (true) {
        const size_t next = s.find(by, at);
        out.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    return out;
}

// "7 keys", or that the file gives no key count (CircleSize).
std::string KeysText(double keys) { return keys < 0 ? std::string("no key count (CircleSize)") : Short(keys) + " keys"; }

}  // namespace

Result<ImportedSong> ReadBeatmapFile(std::string_view text, const std::string& file) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    ImportedSong song;
    song.source = file;
    ImportedChart chart;
    chart.source = file;
    std::string section;
    std::string title, titleUnicode, artist, artistUnicode;
    long long mode = 0;
    // Below zero means that no CircleSize was read; KeysText words its message by that.
    double keys = -1;
    bool sawHeader = false;
    double minBpm = 0, maxBpm = 0;
    std::vector<std::string> errors;
    int lineNo = 0;
    size_t at = 0;
    // Runs once more when the text ends in a newline, or is empty, and stops when at passes the
    // size. Trim also takes the carriage return off lines that end in CR LF.
    while (at <= text.size()) {
        const size_t nl = text.find('\n', at);
        std::string_view line = Trim(text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
        at = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (line.empty() || line.substr(0, 2) == "//") continue;
        const std::string where = file + ": line " + std::to_string(lineNo);
        if (!sawHeader) {
            if (line.substr(0, 17) != "osu file format v")
                return Error(where + ": not a beatmap (its first line should read \"osu file format v14\" or similar)");
            sawHeader = true;
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        if (section == "General" || section == "Metadata" || section == "Difficulty") {
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string key(Trim(line.substr(0, colon)));
            const std::string_view value = Trim(line.substr(colon + 1));
            // The audio name keeps its bytes as they are, since it is used to find a file on disk;
            // the fields that are shown go through ToUtf8.
            if (key == "AudioFilename") song.audio = std::string(value);
            else if (key == "Mode" && !Whole(value, mode)) return Error(where + ": Mode \"" + std::string(value) + "\" is not a number");
            else if (key == "Title") title = ToUtf8(value);
            else if (key == "TitleUnicode") titleUnicode = ToUtf8(value);
            else if (key == "Artist") artist = ToUtf8(value);
            else if (key == "ArtistUnicode") artistUnicode = ToUtf8(value);
            else if (key == "Version") chart.difficulty = ToUtf8(value);
            else if (key == "CircleSize" && !Real(value, keys))
                return Error(where + ": CircleSize \"" + std::string(value) + "\" is not a number");
            else if (key == "OverallDifficulty") chart.level = std::string(value);
            continue;
        }
        if (section == "TimingPoints") {
            const auto f = Split(line, ',');
            double beatLength = 0;
            if (f.size() < 2 || !Real(f[1], beatLength)) {
                errors.push_back(where + ": a timing point that does not read as time,beatLength,...");
                continue;
            }
            // The seventh field marks a point that sets a tempo. Shorter lines lack it, so there
            // the sign decides: a beat length above zero sets the tempo, any other is passed over
            // without an error.
            const bool uninherited = f.size() < 7 ? beatLength > 0 : Trim(f[6]) == "1";
            if (!uninherited) continue;
            if (beatLength <= 0) {
                errors.push_back(where + ": a timing point with a beat of " + Short(beatLength) + " ms (beats must be above 0)");
                continue;
            }
            // Milliseconds in a minute over milliseconds in a beat: 500 gives 120 BPM. A beat
            // under 60 ms is past the limit of 1000.
            const double bpm = 60000.0 / beatLength;
            if (bpm > kMaxBpm) {
                errors.push_back(where + ": a tempo of " + Short(bpm) + " BPM (tempos of up to " + Short(kMaxBpm) +
                                 " BPM are imported)");
                continue;
            }
            // Zero stands for no tempo yet; without this case the minimum would stay at 0.
            minBpm = minBpm == 0 ? bpm : std::min(minBpm, bpm);
            maxBpm = std::max(maxBpm, bpm);
            continue;
        }
        if (section == "HitObjects") {
            if (mode != 3)
                return Error(file + ": mode " + std::to_string(mode) +
                             " is not the 4-key mode: Beat Duel plays 4-key beatmaps (Mode: 3, CircleSize: 4)");
            if (keys != 4) return Error(file + ": " + KeysText(keys) + ": Beat Duel plays 4");
            const auto f = Split(line, ',');
            long long x = 0, time = 0, type = 0;
            if (f.size() < 5 || !Whole(f[0], x) || !Whole(f[2], time) || !Whole(f[3], type)) {
                errors.push_back(where + ": a note that does not read as x,y,time,type,...");
                continue;
            }
            // The 512 units of width are cut into four columns: x 64 gives lane 0, 192 gives 768 /
            // 512 = 1, 448 gives 3. The clamp keeps an x outside the width in the outer lanes, as
            // FinishNotes indexes arrays of four by lane.
            const int lane = static_cast<int>(std::clamp<long long>(x * 4 / 512, 0, 3));
            ImportedNote note{static_cast<double>(time), lane, 0};
            // Bit 128 marks a hold. Its end time is the part of the sixth field before the first
            // colon.
            if (type & 128) {
                long long end = 0;
                if (f.size() < 6 || !Whole(Split(f[5], ':')[0], end)) {
                    errors.push_back(where + ": a hold note without its end time");
                    continue;
                }
                if (end < time) {
                    errors.push_back(where + ": a hold note that ends (" + std::to_string(end) + " ms) before it starts (" +
                                     std::to_string(time) + " ms)");
                    continue;
                }
                note.holdMs = static_cast<double>(end - time);
            }
            if (time < 0) {
                errors.push_back(where + ": a note at " + Fixed3(static_cast<double>(time) / 1000) +
                                 " s, before the audio starts");
                continue;
            }
            chart.notes.push_back(note);
        }
    }
    if (!sawHeader) return Error(file + ": empty: not a beatmap");
    // Checked again for files with no hit objects, which never reach the check inside the loop.
    if (mode != 3)
        return Error(file + ": mode " + std::to_string(mode) +
                     " is not the 4-key mode: Beat Duel plays 4-key beatmaps (Mode: 3, CircleSize: 4)");
    if (keys != 4) return Error(file + ": " + KeysText(keys) + ": Beat Duel plays 4");
    // One bad line refuses the whole file, so a chart is not imported with notes silently missing.
    if (!errors.empty()) return Error(std::move(errors));
    song.title = !title.empty() ? title : titleUnicode;
    song.artist = !artist.empty() ? artist : artistUnicode;
    chart.minBpm = minBpm;
    chart.maxBpm = maxBpm;
    FinishNotes(chart);
    song.charts.push_back(std::move(chart));
    return song;
}

}  // namespace bd::importer
