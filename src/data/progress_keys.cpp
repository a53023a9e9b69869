#include "data/progress_keys.h"

#include <algorithm>
#include <limits>

#include "platform/store.h"

namespace bd::progress {

std::string WeekKey(std::int32_t week) { return "week" + std::to_string(week); }

std::string WeekScoreKey(std::int32_t week) { return std::to_string(week) + "Score"; }

std::string SongScoreKey(std::string_view song) { return std::string(song) + "Score"; }

bool IsWeekUnlocked(Store& store, std::int32_t week) {
    return store.GetString(WeekKey(week)) == kUnlocked;
}

void UnlockWeek(Store& store, std::int32_t week) { store.SetString(WeekKey(week), kUnlocked); }

bool RecordBestScore(Store& store, std::string_view key, std::int32_t score) {
    if (store.GetInt(key) >= score) return false;
    store.SetInt(key, score);
    return true;
}

std::int32_t AddCoins(Store& store, std::int32_t change) {
    const std::int64_t sum = std::int64_t{store.GetInt(kCoins)} + change;
    const auto balance = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
    store.SetInt(kCoins, balance);
    return balance;
}

}  // namespace bd::progress
