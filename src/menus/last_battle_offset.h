#pragma once
// The settings page's offer to take the audio offset from the last battle: when that battle's hits
// were on average more than 10 ms early or late, played with the offset in use now, the offset
// moves by that mean (late hits raise it, as "arrows early" does).
#include <optional>
#include <string>

#include "data/replay_file.h"

namespace bd {

struct LastBattleOffer {
    bool offered = false;
    int offsetMs = 0;     // the offset it would set (clamped to the page's range)
    std::string caption;  // what the button says
};

inline constexpr double kOfferAboveMs = 10;

// What to offer, from the newest replay (none: no battle kept yet) and the offset in use.
LastBattleOffer OfferFromLastBattle(const std::optional<Replay>& last, int currentOffsetMs);

}  // namespace bd
