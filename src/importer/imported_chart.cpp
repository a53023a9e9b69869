#include "importer/imported_chart.h"

#include <algorithm>
#include <array>

namespace bd::importer {

void FinishNotes(ImportedChart& chart) {
    auto& notes = chart.notes;
    std::stable_sort(notes.begin(), notes.end(), [](const ImportedNote& a, const ImportedNote& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.lane < b.lane;
    });
    // Each lane's last kept note's end: a note sooner than the gap after it is left out.
    std::array<double, 4> end{};
    std::array<bool, 4> any{};
    std::vector<ImportedNote> kept;
    kept.reserve(notes.size());
    for (const ImportedNote& n : notes) {
        const auto lane = static_cast<size_t>(n.lane);
        if (any[lane] && n.ms - end[lane] < kMinLaneGapMs) {
            ++chart.leftOut.tooClose;
            continue;
        }
        any[lane] = true;
        end[lane] = n.ms + n.holdMs;
        kept.push_back(n);
    }
    notes = std::move(kept);
}

}  // namespace bd::importer
