/*
 * Turns the newest replay's mean hit offset into a proposed audio offset and a button caption. The
 * checks run in order, and each early return leaves offered false and offsetMs at the current
 * value.
 */
#include "menus/last_battle_offset.h"

#include <algorithm>
#include <cmath>

#include "data/progress_keys.h"

namespace bd {

LastBattleOffer OfferFromLastBattle(const std::optional<Replay>& last, int currentOffsetMs) {
    LastBattleOffer o;
    o.offsetMs = currentOffsetMs;
    if (!last || last->outcome.hits.empty()) {
        o.caption = "No battle yet";
        return o;
    }
    // A battle played with another offset says nothing about this one (it was changed since).
    if (last->audioOffsetMs != currentOffsetMs) {
        o.caption = "Play to measure";
        return o;
    }
    const double mean = Summarize(last->outcome).meanOffsetMs;
    if (std::abs(mean) <= kOfferAboveMs) {
        o.caption = "On time";
        return o;
    }
    // With 20 ms in use and a mean of -34.6, lround gives -35 and the offer reads "Use -15 ms".
    const int moved = currentOffsetMs + static_cast<int>(std::lround(mean));
    o.offsetMs = std::clamp(moved, -progress::kAudioOffsetLimitMs, progress::kAudioOffsetLimitMs);
    // The mean rounds to at least 10 ms either way here, so only the clamp can have cancelled the
    // move.
    if (o.offsetMs == currentOffsetMs) {
        o.caption = "At the limit";
        return o;
    }
    o.offered = true;
    o.caption = "Use " + std::string(o.offsetMs > 0 ? "+" : "") + std::to_string(o.offsetMs) + " ms";
    return o;
}

}  // namespace bd
