#pragma once
// Saved progress: the keys under which the game keeps what it remembers between runs, and the
// three ways the game changes them (best score, coin change, unlock). Numbers go into keys in
// plain decimal ("week10", "10Score"); songs by their name exactly as in the week's song list.
//
//   "Coins"          integer  the coin balance
//   "week<N>"        text     week N is open exactly when the value is "unlocked"
//   "<N>Score"       integer  best story-mode result of week N (0 or less: no score yet)
//   "<song>Score"    integer  best free-play result of the song
//   "GDPRSET"        integer  1 once the player agreed on the consent screen
//   "AudioOffsetMs"  integer  the player's audio offset in ms, -200 to 200 (settings page; 0 when
//                             absent): the game's clock runs this far behind the heard music
#include <cstdint>
#include <string>
#include <string_view>

#include "data/player_settings.h"

namespace bd {
class Store;
}

namespace bd::progress {

inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kConsent = "GDPRSET";
inline constexpr std::string_view kUnlocked = "unlocked";
inline constexpr std::string_view kAudioOffset = "AudioOffsetMs";
inline constexpr int kAudioOffsetLimitMs = 200;  // either way

// The keys kept under a name of their own (the week flags and best scores are families, below).
// Every key the game writes is one of these or of a family, and the privacy page
// (assets/privacy/privacy-policy.html) names each: a new key goes here and onto that page.
inline constexpr std::string_view kKeptNames[] = {kCoins,
                                                  kConsent,
                                                  kAudioOffset,
                                                  settings::kMusicVolume,
                                                  settings::kEffectsVolume,
                                                  settings::kMuted,
                                                  settings::kReducedMotion,
                                                  settings::kLaneShapes,
                                                  settings::kHintsSeen,
                                                  settings::kLaneButtons,
                                                  settings::kDrawingScale};
// Whether the game writes `key`: a name above, "week<N>", or a best score ("<N>Score",
// "<song>Score").
bool IsKeptKey(std::string_view key);

std::string WeekKey(std::int32_t week);            // "week" + N
std::string WeekScoreKey(std::int32_t week);       // N + "Score"
std::string SongScoreKey(std::string_view song);   // song + "Score"

// Week N is open exactly when its key holds "unlocked" (case included).
bool IsWeekUnlocked(Store& store, std::int32_t week);
void UnlockWeek(Store& store, std::int32_t week);

// Writes `score` under `key` only when it beats the stored value; true when it was written.
// The read and the write are one atomic step of the store (as for AddCoins).
bool RecordBestScore(Store& store, std::string_view key, std::int32_t score);

// Adds `change` to "Coins" (kept within 32 bits) in one atomic step of the store, so two games on
// one save never lose each other's coins; returns the new balance.
std::int32_t AddCoins(Store& store, std::int32_t change);
// Takes `price` from "Coins" only when the balance is at least `price`, in one atomic step (two
// games buying at once never take the balance below 0); true when the coins were taken.
bool SpendCoins(Store& store, std::int32_t price);

// Buys week N: takes `price` from "Coins" and opens the week in one transaction, so a kill or a
// failed write leaves both done or neither.
enum class Purchase { Bought, TooFewCoins, NotSaved };
Purchase BuyWeek(Store& store, std::int32_t week, std::int32_t price);

}  // namespace bd::progress
