/*
 * Builds a chart as JSON text by plain string appending in a fixed order, which keeps the output
 * identical for equal scores. ChartNotes supplies the notes that remain at the difficulty, while
 * section lengths and singer flags come straight from the score. The two lists are walked with one
 * index, so they must stay the same length and in the same order.
 */
#include "chart.h"

namespace bd::songgen {
namespace {

// Kept as text, not a number, so no float formatting can alter the chart. The return after the
// switch covers a value outside the enum.
const char* Speed(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "1.3";
        case Difficulty::Normal: return "1.6";
        case Difficulty::Hard: return "2";
    }
    return "1.6";
}

}  // namespace

std::string ChartPath(const std::string& song, Difficulty d) {
    return "charts/" + song + "/" + song + "-" + DifficultyName(d) + ".json";
}

std::string ChartJson(const Score& score, Difficulty d) {
    const auto sections = ChartNotes(score, d);
    const std::string bpm = std::to_string(score.desc.bpm);
    const std::string count = std::to_string(sections.size());
    std::string out;
    out += "{\n  \"song\": {\n";
    out += "    \"player2\": \"" + score.desc.opponent + "\",\n";
    out += "    \"player1\": \"player\",\n";
    out += std::string("    \"speed\": ") + Speed(d) + ",\n";
    out += "    \"needsVoices\": true,\n";
    out += "    \"sectionLengths\": [";
    for (size_t i = 0; i < score.sections.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(score.sections[i].lengthSteps);
    }
    out += "],\n";
    out += "    \"song\": \"" + score.desc.name + "\",\n";
    out += "    \"notes\": [";
    // ChartNotes returns an entry for each score section, even one without notes, which is why
    // sections[i] and score.sections[i] describe the same bars.
    for (size_t i = 0; i < sections.size(); ++i) {
        out += i ? ",\n      " : "\n      ";
        out += "{\"mustHitSection\": ";
        out += score.sections[i].player ? "true" : "false";
        out += ", \"typeOfSection\": 0, \"lengthInSteps\": " + std::to_string(score.sections[i].lengthSteps);
        out += ", \"sectionNotes\": [";
        for (size_t k = 0; k < sections[i].size(); ++k) {
            const ChartNote& n = sections[i][k];
            if (k) out += ", ";
            out += '[';
            out += std::to_string(n.timeMs) + ", " + std::to_string(n.lane) + ", " + std::to_string(n.holdMs) + "]";
        }
        out += "], \"bpm\": " + bpm + ", \"changeBPM\": false, \"altAnim\": false}";
    }
    // With no sections the bracket closes at once, giving an empty array on one line.
    out += sections.empty() ? "],\n" : "\n    ],\n";
    out += "    \"bpm\": " + bpm + ",\n";
    out += "    \"sections\": " + count + ",\n";
    out += "    \"validScore\": true\n";
    out += "  },\n";
    out += "  \"bmp\": " + bpm + ",\n";
    out += "  \"sections\": " + count + ",\n";
    out += "  \"notes\": []\n";
    out += "}\n";
    return out;
}

}  // namespace bd::songgen
