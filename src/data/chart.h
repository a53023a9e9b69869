#pragma once
// Chart records: one chart file (one song at one difficulty) read into Root, Song and Note.
// Keys match fields by name; an absent key leaves its field empty, unknown keys are ignored. The
// battle uses only Root::song.notes and, of each section, mustHitSection and sectionNotes; the
// other fields are kept as read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_mapper.h"
#include "platform/result.h"

namespace bd {

// Lane numbers, as they appear in chart entries, arrow templates and lane buttons.
enum Lane : std::int32_t { kLaneLeft = 0, kLaneDown = 1, kLaneUp = 2, kLaneRight = 3 };

// One entry of "sectionNotes": an array of at least three numbers, further numbers ignored.
struct NoteEntry {
    float time = 0;          // milliseconds from the start of the song's tracks
    std::int32_t lane = 0;   // the number truncated toward zero; above 3 is the spawner's business
    float holdLength = 0;    // milliseconds; 0 or less is a tap note
    bool operator==(const NoteEntry&) const = default;
};

// One section of the chart (the chart format calls it a note).
struct Note {
    bool mustHitSection = false;  // true: the player's arrows; false or absent: the opponent sings
    std::int32_t typeOfSection = 0;
    std::int32_t lengthInSteps = 0;
    std::vector<NoteEntry> sectionNotes;  // required
    std::optional<std::int32_t> bpm;      // null or absent: no value
    std::optional<bool> changeBPM;
    std::optional<bool> altAnim;
};

struct Song {
    std::string player2;
    std::string player1;
    float speed = 0;
    bool needsVoices = false;
    std::vector<json::Raw> sectionLengths;  // any JSON values, kept as their JSON text
    std::string song;
    std::vector<Note> notes;  // required: the battle's sections, in play order
    std::int32_t bpm = 0;
    std::int32_t sections = 0;
    bool validScore = false;
};

struct Root {
    Song song;                 // required ("song")
    std::int32_t bpm = 0;      // read from the key "bmp", as charts spell it; "bpm" is ignored
    std::int32_t sections = 0;
    std::vector<Note> notes;   // the top-level list; the battle never reads it
};

// The outcome of reading a chart: a complete Root, or the problems, each line naming the source
// and the key path ("charts/x.json: song.notes[3].sectionNotes[7]: ...").
using ChartResult = Result<Root>;

// Maps chart text; `source` names it in the errors. Uses one long-lived parser per thread.
ChartResult MapChart(const std::string& text, std::string_view source);

// Reads the chart file at a path on disk (what `beatduel check-chart` does). A file larger than
// kChartFileLimitBytes is refused unread past that: the game's charts are a few kilobytes, and a
// device or a huge file must not fill the memory.
inline constexpr std::uint64_t kChartFileLimitBytes = 16 * 1024 * 1024;
ChartResult ReadChartFile(const std::string& file);

// Loads the chart resource at a packed-resource path ("charts/rusher/rusher-hard.json"). A chart
// that cannot be read is logged as an error line per problem, prefixed "chart cannot be played: ",
// and gives no Root; the battle then goes back to the menu (docs/architecture.md, "Game data").
ChartResult LoadChart(std::string_view resourcePath);

// The mapper for note entries (found by the JSON mapper through argument-dependent lookup).
void Read(const json::Value& v, NoteEntry& out, json::Context& cx);

}  // namespace bd
