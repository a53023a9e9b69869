/*
 * Turns chart JSON into a Root, or into a list of problems that name their place in the source.
 * The field tables tell the mapper which key fills which member, and note entries, being bare
 * arrays, go through the hand-written Read instead. ReadChartFile and LoadChart differ in where
 * the text comes from and in logging; both pass it to MapChart.
 */
#include "data/chart.h"

#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/resources.h"

namespace bd::json {

// These specializations must stay above MapChart, whose json::Map call needs them: Root holds a
// Song, and a Song holds Notes.
template <>
struct Fields<Note> {
    static constexpr auto list = std::tuple{
        Key("mustHitSection", &Note::mustHitSection),
        Key("typeOfSection", &Note::typeOfSection),
        Key("lengthInSteps", &Note::lengthInSteps),
        Required("sectionNotes", &Note::sectionNotes),
        Key("bpm", &Note::bpm),
        Key("changeBPM", &Note::changeBPM),
        Key("altAnim", &Note::altAnim),
    };
};

template <>
struct Fields<Song> {
    static constexpr auto list = std::tuple{
        Key("player2", &Song::player2),
        Key("player1", &Song::player1),
        Key("speed", &Song::speed),
        Key("needsVoices", &Song::needsVoices),
        Key("sectionLengths", &Song::sectionLengths),
        Key("song", &Song::song),
        Required("notes", &Song::notes),
        Key("bpm", &Song::bpm),
        Key("sections", &Song::sections),
        Key("validScore", &Song::validScore),
    };
};

template <>
struct Fields<Root> {
    static constexpr auto list = std::tuple{
        Required("song", &Root::song),
        Key("bmp", &Root::bpm),
        Key("sections", &Root::sections),
        Key("notes", &Root::notes),
    };
};

}  // namespace bd::json

namespace bd {

// Checks the whole entry before writing to it, and reports each problem under the index of the
// element at fault. An entry with the wrong shape, or with a number out of range, leaves `out`
// untouched.
void Read(const json::Value& v, NoteEntry& out, json::Context& cx) {
    static constexpr std::string_view kShape = "expected an array of at least 3 numbers";
    if (v.kind() != json::Value::Kind::Array || v.ElementCount() < 3) {
        cx.Problem(kShape);
        return;
    }
    // Every element must be a number; only the first three are kept.
    double first[3] = {0, 0, 0};
    // Counts every element, numeric or not, so a reported index matches the position in the
    // chart's array.
    size_t i = 0;
    for (json::Value element : v.Items()) {
        if (!element.IsNumber()) {
            cx.PushIndex(i);
            cx.Problem("expected a number");
            cx.Pop();
        } else if (i < 3) {
            first[i] = element.AsDouble();
        }
        ++i;
    }
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    const char* names[3] = {"time", "lane", "hold length"};
    bool fits = true;
    for (int k = 0; k < 3; ++k) {
        // Tested before the casts below, because converting a double beyond the float range is
        // undefined: 1e39 is refused here.
        if (!std::isfinite(first[k]) || std::fabs(first[k]) > kFloatMax) {
            cx.PushIndex(static_cast<size_t>(k));
            cx.Problem(std::string(names[k]) + " does not fit in a 32-bit float");
            cx.Pop();
            fits = false;
        }
    }
    // Truncating first lets 3.9 become lane 3 and 2147483647.5 still fit. A lane of 3e9 passes the
    // float test above but is refused by this one.
    const double lane = std::trunc(first[1]);
    if (fits && (lane < std::numeric_limits<std::int32_t>::min() ||
                 lane > std::numeric_limits<std::int32_t>::max())) {
        cx.PushIndex(1);
        cx.Problem("lane does not fit in a 32-bit integer");
        cx.Pop();
        fits = false;
    }
    if (!fits) return;
    out.time = static_cast<float>(first[0]);
    out.lane = static_cast<std::int32_t>(lane);
    out.holdLength = static_cast<float>(first[2]);
}

ChartResult MapChart(const std::string& text, std::string_view source) {
    // Kept between calls so that each thread reuses its own parser and no two threads share one.
    thread_local json::Parser parser;
    json::Context cx{std::string(source)};
    Root root;
    if (!json::Map(parser, text, root, cx)) return Error(cx.Problems());
    return root;
}

ChartResult ReadChartFile(const std::string& file) {
    auto text = Resources::ReadFileUpTo(file, kChartFileLimitBytes);
    if (!text) return Error(file + ": cannot be read: " + text.error().Text("; "));
    return MapChart(*text, file);
}

ChartResult LoadChart(std::string_view resourcePath) {
    // The path is checked before anything is loaded, and a refused path is logged and returned
    // with the check's own error.
    if (Status inside = Resources::CheckPath(resourcePath); !inside) {
        Log::Error("chart cannot be played: " + inside.error().Text());
        return inside.error();
    }
    auto text = Resources::LoadText(resourcePath);
    if (!text) {
        Log::Error("chart cannot be played: " + std::string(resourcePath) + ": no such resource");
        return Error(std::string(resourcePath) + ": no such resource");
    }
    ChartResult result = MapChart(*text, resourcePath);
    for (const std::string& e : result.error().lines) Log::Error("chart cannot be played: " + e);
    return result;
}

}  // namespace bd
