/*
 * Turns a week's JSON text into a Week and refuses one whose lists do not fit together. LoadWeek
 * fetches the text and hands it to MapWeek, which maps the fields and then checks the shape; the
 * overload with a lookup goes on to resolve template names. Each stage runs only if the one before
 * it succeeded, but within the shape and template checks problems are collected, so one load can
 * report several. The resource path travels along as the source that begins those lines.
 */
#include "data/week.h"

#include <algorithm>
#include <set>

#include "platform/json_mapper.h"
#include "platform/resources.h"

namespace bd::json {

// Pairs each JSON key with the member it fills. The specialization has to stand before MapWeek,
// whose call to json::Map needs it. The easy list's key is "jsonFileEasy", without the "s" that
// the normal and hard keys have.
template <>
struct Fields<Week> {
    static constexpr auto list = std::tuple{
        Key("weekID", &Week::weekID),
        Key("songs", &Week::songs),
        Key("jsonFiles", &Week::jsonFiles),
        Key("jsonFileEasy", &Week::jsonFileEasy),
        Key("jsonFilesNormal", &Week::jsonFilesNormal),
        Key("jsonFilesHard", &Week::jsonFilesHard),
        Key("player1", &Week::player1),
        Key("player1Icon", &Week::player1Icon),
        Key("girlfriend", &Week::girlfriend),
        Key("players2", &Week::players2),
        Key("players2Icons", &Week::players2Icons),
        Key("backgrounds", &Week::backgrounds),
        Key("switchIDs", &Week::switchIDs),
    };
};

}  // namespace bd::json

namespace bd {

// The match is exact, so "Easy" gives nullptr. The pointer leads into this Week and is valid only
// as long as the week is.
const std::vector<std::string>* Week::ChartsFor(std::string_view difficulty) const {
    if (difficulty == "easy") return &jsonFileEasy;
    if (difficulty == "normal") return &jsonFilesNormal;
    if (difficulty == "hard") return &jsonFilesHard;
    return nullptr;
}

namespace {

// The lists must fit together, or the battle would index past their ends.
void CheckShape(const Week& w, std::string_view source, std::vector<std::string>& errors) {
    const std::string prefix = std::string(source) + ": ";
    if (w.songs.empty()) errors.push_back(prefix + "songs: a week needs at least one song");
    const std::pair<const char*, const std::vector<std::string>*> charts[] = {
        {"jsonFileEasy", &w.jsonFileEasy},
        {"jsonFilesNormal", &w.jsonFilesNormal},
        {"jsonFilesHard", &w.jsonFilesHard},
    };
    // Each difficulty is checked on its own, and the index goes into the message, as in
    // "Weeks/week3: jsonFilesHard[1]: ...", so the author can find the entry.
    for (const auto& [field, list] : charts) {
        for (size_t i = 0; i < list->size(); ++i) {
            if (Status inside = Resources::CheckPath((*list)[i]); !inside)
                errors.push_back(prefix + field + "[" + std::to_string(i) + "]: " + inside.error().Text());
        }
        // The counts must be equal, not just sufficient, because a song's position is also the
        // position of its chart.
        if (list->size() != w.songs.size()) {
            errors.push_back(prefix + field + ": " + std::to_string(list->size()) +
                             " charts for " + std::to_string(w.songs.size()) + " songs");
        }
    }
    if (w.players2Icons.size() != w.players2.size()) {
        errors.push_back(prefix + "players2Icons: " + std::to_string(w.players2Icons.size()) +
                         " icons for " + std::to_string(w.players2.size()) + " opponents");
    }
    // Playing the week from its first song, each switch position among the songs moves the stage
    // and the opponent one entry on.
    std::set<std::int32_t> switches;
    // Positions outside the song list are never reached, and the set counts a repeated one once.
    // With four songs, switches 2, 2 and 7 leave just {2}.
    for (std::int32_t id : w.switchIDs) {
        if (id >= 0 && static_cast<size_t>(id) < w.songs.size()) switches.insert(id);
    }
    // One more than the switches, for the stage and opponent the week opens with: the single
    // switch above needs two of each. Longer lists are accepted.
    const size_t needed = switches.size() + 1;
    if (w.backgrounds.size() < needed) {
        errors.push_back(prefix + "backgrounds: " + std::to_string(w.backgrounds.size()) +
                         " stages, but the switches reach stage " + std::to_string(needed - 1));
    }
    if (w.players2.size() < needed) {
        errors.push_back(prefix + "players2: " + std::to_string(w.players2.size()) +
                         " opponents, but the switches reach opponent " +
                         std::to_string(needed - 1));
    }
}

}  // namespace

WeekResult MapWeek(const std::string& text, std::string_view source) {
    // One parser per thread is reused from call to call, so threads that load weeks at the same
    // time do not share its state.
    thread_local json::Parser parser;
    json::Context cx{std::string(source)};
    Week week;
    // A record that fails to map returns here, since shape checks on a half-filled Week would only
    // add misleading count errors.
    if (!json::Map(parser, text, week, cx)) return Error(cx.Problems());
    std::vector<std::string> errors;
    CheckShape(week, source, errors);
    if (!errors.empty()) return Error(std::move(errors));
    return week;
}

WeekResult LoadWeek(std::string_view name) {
    const std::string path = "Weeks/" + std::string(name);
    auto text = Resources::LoadText(path);
    if (!text) return Error(path + ": no such resource");
    return MapWeek(*text, path);
}

WeekResult LoadWeek(std::string_view name, const TemplateExists& exists) {
    Week week = BD_TRY(LoadWeek(name));
    // Template names are looked up only for a week that already mapped and passed its shape check,
    // and the whole list of unknown names becomes the error.
    std::vector<std::string> unknown = ResolveTemplates(week, "Weeks/" + std::string(name), exists);
    if (!unknown.empty()) return Error(std::move(unknown));
    return week;
}

std::vector<std::string> ResolveTemplates(const Week& week, std::string_view source,
                                          const TemplateExists& exists) {
    std::vector<std::string> errors;
    // Adds a line and carries on, so a single pass names every unknown template.
    auto check = [&](const std::string& field, const std::string& name) {
        if (!exists(name)) {
            errors.push_back(std::string(source) + ": " + field + ": unknown template \"" + name +
                             "\"");
        }
    };
    auto checkList = [&](const char* field, const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            check(std::string(field) + "[" + std::to_string(i) + "]", names[i]);
        }
    };
    check("player1", week.player1);
    check("player1Icon", week.player1Icon);
    // An empty girlfriend skips the lookup; an empty name in another field is passed to the lookup
    // like any other name.
    if (!week.girlfriend.empty()) check("girlfriend", week.girlfriend);
    checkList("players2", week.players2);
    checkList("players2Icons", week.players2Icons);
    checkList("backgrounds", week.backgrounds);
    return errors;
}

}  // namespace bd
