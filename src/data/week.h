#pragma once
// Week records: one authored JSON record per story week (assets/Weeks/week<N>.json), loaded by the
// resource path "Weeks/" + name. Template fields hold template names; ResolveTemplates checks them
// against the scenes' template registry, which the caller passes in as a small lookup so that this
// code does not depend on the engine layer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace bd {

struct Week {
    std::int32_t weekID = 0;                  // expected to equal the week's place in the lists
    std::vector<std::string> songs;           // song names, in play order
    std::vector<std::string> jsonFiles;       // not used by the game
    std::vector<std::string> jsonFileEasy;    // chart resource paths, one per song
    std::vector<std::string> jsonFilesNormal;
    std::vector<std::string> jsonFilesHard;
    std::string player1;                      // template names
    std::string player1Icon;
    std::string girlfriend;                   // may be empty: the week shows no girlfriend
    std::vector<std::string> players2;
    std::vector<std::string> players2Icons;
    std::vector<std::string> backgrounds;
    std::vector<std::int32_t> switchIDs;      // song positions where stage and opponent move on

    // The chart list for a difficulty name ("easy", "normal", "hard"); nullptr for another name.
    const std::vector<std::string>* ChartsFor(std::string_view difficulty) const;
};

// A week, or its problems (each line names the week and the field).
using WeekResult = Result<Week>;

// Does a template of this name exist? (The scenes' registry: bd::Templates::Has.)
using TemplateExists = std::function<bool(std::string_view name)>;

// Maps a week record's text and checks that its lists fit together: a chart per song for each
// difficulty, an icon per opponent, and a stage and an opponent for every switch the songs reach.
WeekResult MapWeek(const std::string& text, std::string_view source);

// Loads "Weeks/" + name ("week1") through the packed resources and maps it.
WeekResult LoadWeek(std::string_view name);
// The same, then resolves every template name against `exists`.
WeekResult LoadWeek(std::string_view name, const TemplateExists& exists);

// One line per template name that `exists` does not know: "<source>: players2[1]: unknown template
// "dad"". An empty girlfriend is allowed (no girlfriend); every other template field must name one.
std::vector<std::string> ResolveTemplates(const Week& week, std::string_view source,
                                          const TemplateExists& exists);

}  // namespace bd
