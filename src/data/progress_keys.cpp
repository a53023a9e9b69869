/*
 * Builds the save's key names and changes progress through the store it is given, holding no state
 * itself. Readers and writers of a week go through the same key builder, so they cannot disagree
 * on its spelling.
 */
#include "data/progress_keys.h"

#include <algorithm>

#include "platform/store.h"

namespace bd::progress {

std::string WeekKey(std::int32_t week) { return "week" + std::to_string(week); }

std::string WeekScoreKey(std::int32_t week) { return std::to_string(week) + "Score"; }

std::string SongScoreKey(std::string_view song) { return std::string(song) + "Score"; }

bool IsKeptKey(std::string_view key) {
    for (std::string_view name : kKeptNames)
        if (key == name) return true;
    // The length test matters because all_of is true for an empty range: "week12" passes, "week"
    // and "week1a" do not.
    if (key.starts_with("week") && key.size() > 4 &&
        std::all_of(key.begin() + 4, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    // A bare "Score" names no song or week, so at least one character must come before it.
    return key.size() > 5 && key.ends_with("Score");
}

bool IsWeekUnlocked(Store& store, std::int32_t week) {
    return store.GetString(WeekKey(week)) == kUnlocked;
}

void UnlockWeek(Store& store, std::int32_t week) { store.SetString(WeekKey(week), kUnlocked); }

// Both are one atomic step of the store: another game on the same save cannot slip a write in
// between the read and the write.
bool RecordBestScore(Store& store, std::string_view key, std::int32_t score) {
    return store.SetIntIfGreater(key, score);
}

std::int32_t AddCoins(Store& store, std::int32_t change) { return store.AddInt(kCoins, change); }

bool SpendCoins(Store& store, std::int32_t price) { return store.TakeInt(kCoins, price); }

Purchase BuyWeek(Store& store, std::int32_t week, std::int32_t price) {
    // Kept outside the step so that the result can tell too few coins from a bought week.
    bool enough = false;
    const Status kept = store.InOneStep([&] {
        enough = SpendCoins(store, price);
        if (enough) UnlockWeek(store, week);
        return enough;
    });
    // This comes first: when saving fails, `enough` may already be true.
    if (!kept) return Purchase::NotSaved;
    return enough ? Purchase::Bought : Purchase::TooFewCoins;
}

}  // namespace bd::progress
