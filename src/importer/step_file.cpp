/*
 * Turns the text of a step file into an ImportedSong holding its 4-column charts. The text is
 * first split into tags; one pass over them fills the song's fields, the song-wide timing and a
 * list of raw charts. Each dance-single chart then gets its own StepTiming, made from the song's
 * tags and its own, and its rows are turned into notes timed in milliseconds with it. Line numbers
 * travel along with the values so that messages can point into the file. Errors of separate charts
 * are gathered, and any one of them refuses the whole song.
 */
#include "importer/step_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "importer/chart_text.h"
#include "importer/step_timing.h"

namespace bd::importer {

namespace {

struct Tag {
    std::string name;   // upper case
    std::string value;  // comments removed, line breaks kept
    int line = 0;       // where the value starts
};

// Splits the text into #NAME:value; tags. A '#' that begins a line inside a value means the
// value before it was never closed with ';'.
Result<std::vector<Tag>> Tags(std::string_view text, const std::string& file) {
    std::vector<Tag> tags;
    int line = 1;
    size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    // Stops at the line break without consuming it, so the calling loop still counts the line. A
    // ';' or '#' inside a comment is never seen as closing or opening a tag.
    auto skipComment = [&](size_t& at) {
        if (at + 1 < text.size() && text[at] == '/' && text[at + 1] == '/') {
            while (at < text.size() && text[at] != '\n') ++at;
            return true;
        }
        return false;
    };
    while (i < text.size()) {
        if (skipComment(i)) continue;
        const char c = text[i];
        if (c == '\n') ++line;
        if (c != '#') {
            ++i;
            continue;
        }
        Tag tag;
        const int tagLine = line;
        ++i;
        while (i < text.size() && text[i] != ':' && text[i] != ';' && text[i] != '\n') tag.name += text[i++];
        tag.name = Lower(Trim(tag.name));
        // ReadStepFile and TimingTags compare names in upper case, so "#title" and "#TITLE" must
        // come out alike.
        for (char& ch : tag.name) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
        if (i >= text.size() || text[i] != ':') {
            if (i < text.size() && text[i] == ';') {  // "#NAME;" : an empty value
                ++i;
                tag.line = tagLine;
                tags.push_back(std::move(tag));
                continue;
            }
            return Error(file + ": line " + std::to_string(tagLine) + ": tag #" + tag.name + " has no ':'");
        }
        ++i;
        tag.line = line;
        bool closed = false;
        // True while only blanks have followed a line break in the value. It starts false, so a
        // '#' on the tag's own line, as in "#TITLE:Take #1;", stays part of the value.
        bool lineStart = false;
        while (i < text.size()) {
            if (skipComment(i)) continue;
            const char v = text[i];
            if (v == ';') {
                closed = true;
                ++i;
                break;
            }
            if (v == '\n') {
                ++line;
                lineStart = true;
            } else if (v == '#' && lineStart) {
                break;
            } else if (v != ' ' && v != '\t' && v != '\r') {
                lineStart = false;
            }
            tag.value += v;
            ++i;
        }
        // After a break at '#', `line` is already the line of the next tag, so the message gives
        // both ends of the unclosed value.
        if (!closed)
            return Error(file + ": line " + std::to_string(tagLine) + ": tag #" + tag.name +
                         " is not closed with ';' before " +
                         (i < text.size() ? "the next tag (line " + std::to_string(line) + ")" : std::string("the end of the file")));
        tags.push_back(std::move(tag));
    }
    return tags;
}

// Where a chart is, for messages: "song.sm: Hard chart (line 40)".
struct ChartPlace {
    std::string file;
    std::string name;
    int line = 0;
};

// Note data: measures split by ',', rows one a line, four columns in dance-single.
Status ReadNotes(const Tag& notes, size_t valueStart, int firstLine, const StepTiming& timing, const ChartPlace& place,
                 ImportedChart& chart) {
    const std::string& v = notes.value;
    int line = firstLine;
    int measure = 0;
    // Rows wait here until their measure is complete, so each keeps its own line for the messages
    // flush may give later.
    struct Row {
        std::string cells;
        int line;
    };
    std::vector<Row> rows;
    // The hold open in a column. A negative ms marks a head that was left out; a kept head can't
    // have one, as a kept note before time 0 ends the read with an error.
    struct Held {
        double beat = -1;
        double ms = 0;
        int measure = 0;
        bool active = false;
    };
    // Lives outside flush because a hold may start in one measure and end in a later one.
    std::array<Held, 4> held{};
    auto where = [&](int atLine) {
        return place.file + ": line " + std::to_string(atLine) + " (" + place.name + ", measure " + std::to_string(measure + 1) + ")";
    };
    // Times the rows of one finished measure. It can't be done row by row, since a row's beat
    // depends on how many rows the measure has.
    auto flush = [&]() -> Status {
        const size_t n = rows.size();
        if (n > 192)
            return Error(where(rows.front().line) + ": a measure of " + std::to_string(n) +
                         " rows (measures of up to 192 rows are read)");
        for (size_t r = 0; r < n; ++r) {
            // A measure is always 4 beats: row 3 of 8 in the third measure (measure = 2) falls on
            // 8 + 4 * 3 / 8 = beat 9.5. An empty measure never gets here, so n is not zero.
            const double beat = measure * 4.0 + 4.0 * static_cast<double>(r) / static_cast<double>(n);
            const std::string& cells = rows[r].cells;
            for (int col = 0; col < 4; ++col) {
                const char c = cells[static_cast<size_t>(col)];
                if (c == '0') continue;
                const double ms = timing.Seconds(beat) * 1000.0;
                if (c == 'K' || c == 'k') continue;  // a sound only, nothing to hit
                // Handled before the check for an open hold, so a mine in a held column is counted
                // and not refused.
                if (c == 'M' || c == 'm') {
                    ++chart.leftOut.mines;
                    continue;
                }
                if (c == '3') {
                    Held& h = held[static_cast<size_t>(col)];
                    if (!h.active)
                        return Error(where(rows[r].line) + ": a hold end in column " + std::to_string(col + 1) +
                                     " with no hold started");
                    h.active = false;
                    if (h.ms < 0) continue;  // a left-out head: its end goes with it
                    // A hold becomes a note only at its end, when its length is known: a head at
                    // 1000 ms and an end at 1500 ms give {1000, col, 500}. It therefore lands in
                    // the list after notes of other columns that began later than its head.
                    chart.notes.push_back({h.ms, col, std::max(0.0, ms - h.ms)});
                    continue;
                }
                if (held[static_cast<size_t>(col)].active)
                    return Error(where(rows[r].line) + ": a note in column " + std::to_string(col + 1) +
                                 " while the hold from measure " + std::to_string(held[static_cast<size_t>(col)].measure + 1) +
                                 " is still held");
                const bool head = c == '2' || c == '4';
                if (c != '1' && !head && c != 'F' && c != 'f' && c != 'L' && c != 'l' && c != 'K' && c != 'k')
                    return Error(where(rows[r].line) + ": '" + std::string(1, c) + "' is not a note");
                // The order of these tests decides the count: a note is counted once, so one that
                // lies in both a fake stretch and a warp adds to fakes only.
                bool keep = true;
                if (c == 'F' || c == 'f' || timing.InFake(beat)) {
                    ++chart.leftOut.fakes;
                    keep = false;
                } else if (c == 'L' || c == 'l') {
                    ++chart.leftOut.lifts;
                    keep = false;
                } else if (timing.InWarp(beat)) {
                    ++chart.leftOut.inWarps;
                    keep = false;
                }
                if (head) {
                    // A left-out head still occupies its column, so that its '3' finds a match and
                    // is dropped with it instead of being reported as an end without a start.
                    held[static_cast<size_t>(col)] = {beat, keep ? ms : -1, measure, true};
                } else if (keep) {
                    chart.notes.push_back({ms, col, 0});
                }
                // Only kept notes are held to this; a fake, lift or warped note may lie before the
                // audio.
                if (keep && ms < 0)
                    return Error(where(rows[r].line) + ": a note at " + Fixed3(ms / 1000) +
                                 " s, before the audio starts (check #OFFSET)");
            }
        }
        rows.clear();
        return {};
    };
    std::string cell;
    size_t i = valueStart;
    // Called at a line break, at a comma and at the end of the data, so a row needs no line of its
    // own. Blank rows are dropped and don't count towards the measure's length.
    auto endRow = [&]() -> Status {
        std::string_view t = Trim(cell);
        if (!t.empty()) {
            // Keysound and attack marks ([n], {…}) after a note are not part of the columns.
            std::string cells;
            // Skips what lies inside brackets, so "1[5]000" becomes "1000". A stray closing
            // bracket leaves the depth at 0.
            int depth = 0;
            for (char ch : t) {
                if (ch == '[' || ch == '{') ++depth;
                else if (ch == ']' || ch == '}') depth = std::max(0, depth - 1);
                else if (depth == 0 && ch != ' ' && ch != '\t' && ch != '\r') cells += ch;
            }
            // flush indexes four cells in every row without checking, and relies on this.
            if (cells.size() != 4)
                return Error(where(line) + ": a row of " + std::to_string(cells.size()) +
                             " columns (\"" + std::string(t) + "\"); dance-single rows have 4");
            rows.push_back({cells, line});
        }
        cell.clear();
        return {};
    };
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\n') {
            BD_TRY(endRow());
            ++line;
        } else if (c == ',') {
            // The row before the comma belongs to the measure being closed, so it is added before
            // flush. The measure number goes up only afterwards, so messages from flush name the
            // right one, and it goes up for an empty measure too.
            BD_TRY(endRow());
            BD_TRY(flush());
            ++measure;
        } else {
            cell += c;
        }
    }
    // The last row and the last measure usually have no line break or comma after them. With a
    // trailing comma nothing is left, and flush is skipped.
    BD_TRY(endRow());
    if (!rows.empty()) BD_TRY(flush());
    for (int col = 0; col < 4; ++col)
        if (held[static_cast<size_t>(col)].active)
            return Error(place.file + ": " + place.name + ": the hold in column " + std::to_string(col + 1) +
                         " from measure " + std::to_string(held[static_cast<size_t>(col)].measure + 1) + " never ends");
    return {};
}

// Whole tags are kept, unparsed, so that MakeTiming can name the tag and its line when a value is
// wrong.
struct TimingTags {
    std::optional<Tag> offset, bpms, stops, delays, warps, fakes;
    bool Any() const { return offset || bpms || stops || delays || warps || fakes; }
    // Returns whether the tag was a timing tag, which lets the caller go on to other names. A
    // repeated tag replaces the earlier one, and STOPS and FREEZES share one place.
    bool Take(const Tag& t) {
        if (t.name == "OFFSET") offset = t;
        else if (t.name == "BPMS") bpms = t;
        else if (t.name == "STOPS" || t.name == "FREEZES") stops = t;
        else if (t.name == "DELAYS") delays = t;
        else if (t.name == "WARPS") warps = t;
        else if (t.name == "FAKES") fakes = t;
        else return false;
        return true;
    }
};

// The song's timing with the chart's own tags in place of the song's.
Result<StepTiming> MakeTiming(const TimingTags& song, const TimingTags& own, const std::string& file,
                              const std::string& chartName) {
    StepTiming t;
    // Chosen tag by tag: a chart with its own BPMS but no OFFSET keeps the song's offset. A
    // chart's tag wins even when its value is empty. The result refers to one of the arguments, so
    // no copy is made.
    auto pick = [&](const std::optional<Tag>& a, const std::optional<Tag>& b) -> const std::optional<Tag>& {
        return b ? b : a;
    };
    auto where = [&](const std::optional<Tag>& tag) {
        return file + ": line " + std::to_string(tag->line) + " (#" + tag->name + (chartName.empty() ? "" : ", " + chartName) + ")";
    };
    auto list = [&](const std::optional<Tag>& tag, std::vector<BeatValue>& out) -> Status {
        if (!tag) return {};
        out = BD_TRY(ParseBeatValues(tag->value, where(tag)));
        return {};
    };
    const auto& offset = pick(song.offset, own.offset);
    if (offset) {
        const std::string_view text = Trim(offset->value);
        if (!text.empty()) {
            try {
                size_t used = 0;
                t.offset = std::stod(std::string(text), &used);
                // stod stops quietly at the first character it can't use: "0.5abc" gives 0.5 with
                // 3 of 6 characters used. Throwing here sends such text to the same message as
                // text with no number at all.
                if (used != text.size()) throw std::invalid_argument("x");
            } catch (const std::exception&) {
                return Error(where(offset) + ": \"" + std::string(text) + "\" is not a number of seconds");
            }
        }
    }
    BD_TRY(list(pick(song.bpms, own.bpms), t.bpms));
    BD_TRY(list(pick(song.stops, own.stops), t.stops));
    BD_TRY(list(pick(song.delays, own.delays), t.delays));
    BD_TRY(list(pick(song.warps, own.warps), t.warps));
    BD_TRY(list(pick(song.fakes, own.fakes), t.fakes));
    // Unlike `where`, this may be given a missing tag; it then names just the file and, if there
    // is one, the chart.
    auto place = [&](const std::optional<Tag>& tag) {
        return tag ? where(tag) : file + (chartName.empty() ? "" : ": " + chartName);
    };
    // Prepare comes after all the lists are filled, and takes the places in the order BPMs, stops,
    // delays, warps.
    BD_TRY(t.Prepare({place(pick(song.bpms, own.bpms)), place(pick(song.stops, own.stops)),
                      place(pick(song.delays, own.delays)), place(pick(song.warps, own.warps))}));
    return t;
}

}  // namespace

Result<ImportedSong> ReadStepFile(std::string_view text, const std::string& file) {
    const bool ssc = Lower(std::filesystem::path(file).extension().string()) == ".ssc";
    std::vector<Tag> tags = BD_TRY(Tags(text, file));
    ImportedSong song;
    song.source = file;
    std::string titleTranslit, artistTranslit;
    TimingTags songTiming;
    struct Chart {
        std::string type, description, difficulty, meter;
        TimingTags timing;
        std::optional<Tag> notes;
        // Where the rows begin in the tag's value: 0 in an .ssc file, whose value is all note
        // data, and just past the fifth colon in an .sm file.
        size_t notesStart = 0;
        int notesLine = 0;
        int line = 0;
    };
    std::vector<Chart> charts;
    // Never goes back to false: in an .ssc file every tag after the first NOTEDATA belongs to the
    // latest chart, and those before it to the song.
    bool inChart = false;
    for (const Tag& t : tags) {
        if (ssc && t.name == "NOTEDATA") {
            charts.push_back({});
            charts.back().line = t.line;
            inChart = true;
            continue;
        }
        if (inChart) {
            Chart& c = charts.back();
            if (t.name == "STEPSTYPE") c.type = Lower(Trim(t.value));
            else if (t.name == "DESCRIPTION") c.description = ToUtf8(Trim(t.value));
            else if (t.name == "DIFFICULTY") c.difficulty = ToUtf8(Trim(t.value));
            else if (t.name == "METER") c.meter = std::string(Trim(t.value));
            else if (t.name == "NOTES" || t.name == "NOTES2") {
                c.notes = t;
                c.notesLine = t.line;
            } else c.timing.Take(t);
            continue;
        }
        if (t.name == "TITLE") song.title = ToUtf8(Trim(t.value));
        else if (t.name == "TITLETRANSLIT") titleTranslit = ToUtf8(Trim(t.value));
        else if (t.name == "ARTIST") song.artist = ToUtf8(Trim(t.value));
        else if (t.name == "ARTISTTRANSLIT") artistTranslit = ToUtf8(Trim(t.value));
        else if (t.name == "MUSIC") song.audio = std::string(Trim(t.value));
        else if (songTiming.Take(t)) {
        } else if (!ssc && t.name == "NOTES") {
            // type:description:difficulty:meter:radar:data
            Chart c;
            c.line = t.line;
            std::array<std::string, 5> field;
            size_t at = 0;
            int lineAt = t.line;
            // Five colons part the fields from the data. With only two of them the third search
            // fails at k = 2, and the message says 3 of 6 fields.
            for (int k = 0; k < 5; ++k) {
                const size_t colon = t.value.find(':', at);
                if (colon == std::string::npos)
                    return Error(file + ": line " + std::to_string(t.line) + ": #NOTES has " + std::to_string(k + 1) +
                                 " of its 6 fields (type:description:difficulty:meter:radar:notes)");
                field[static_cast<size_t>(k)] = t.value.substr(at, colon - at);
                lineAt += static_cast<int>(std::count(t.value.begin() + static_cast<long>(at), t.value.begin() + static_cast<long>(colon), '\n'));
                at = colon + 1;
            }
            c.type = Lower(Trim(field[0]));
            c.description = ToUtf8(Trim(field[1]));
            c.difficulty = ToUtf8(Trim(field[2]));
            c.meter = std::string(Trim(field[3]));
            c.notes = t;
            c.notesStart = at;
            c.notesLine = lineAt;
            charts.push_back(std::move(c));
        }
    }
    if (song.title.empty()) song.title = titleTranslit;
    if (song.artist.empty()) song.artist = artistTranslit;
    if (charts.empty()) return Error(file + ": no charts (#NOTES)");
    std::vector<std::string> errors;
    for (size_t n = 0; n < charts.size(); ++n) {
        Chart& c = charts[n];
        // Without a difficulty the chart goes by its place among all charts in the file, left-out
        // ones included: the second is "chart 2".
        const std::string name = (c.difficulty.empty() ? "chart " + std::to_string(n + 1) : c.difficulty + " chart");
        // Another step type is noted, not an error, so a file with no dance-single chart at all
        // still gives a song, with an empty chart list.
        if (c.type != "dance-single") {
            song.skipped.push_back((c.type.empty() ? std::string("a chart with no step type") : c.type) + " " +
                                   c.difficulty + ": left out (Beat Duel plays 4-column dance-single charts)");
            continue;
        }
        if (!c.notes) {
            errors.push_back(file + ": line " + std::to_string(c.line) + ": the " + name + " has no #NOTES");
            continue;
        }
        // The chart is named in timing messages only if it has timing tags of its own; otherwise
        // the values are the song's.
        Result<StepTiming> timing = MakeTiming(songTiming, c.timing, file, c.timing.Any() ? name : std::string());
        if (!timing) {
            for (const std::string& l : timing.error().lines) errors.push_back(l);
            continue;
        }
        ImportedChart chart;
        chart.difficulty = c.difficulty;
        chart.description = c.description;
        chart.level = c.meter;
        chart.source = file;
        chart.minBpm = timing->MinBpm();
        chart.maxBpm = timing->MaxBpm();
        Status read = ReadNotes(*c.notes, c.notesStart, c.notesLine, *timing, {file, name, c.line}, chart);
        if (!read) {
            for (const std::string& l : read.error().lines) errors.push_back(l);
            continue;
        }
        // Runs once the chart's notes are all read, since ReadNotes adds holds at their ends and
        // not in order of start.
        FinishNotes(chart);
        song.charts.push_back(std::move(chart));
    }
    if (!errors.empty()) return Error(std::move(errors));
    return song;
}

}  // namespace bd::importer
