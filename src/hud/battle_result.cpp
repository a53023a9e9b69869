#include "hud/battle_result.h"

#include <algorithm>
#include <limits>

#include "platform/random.h"

namespace bd::result {

namespace {

std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t Score(const Counts& c) {
    // Wide arithmetic: a count is a 32-bit value and 350 times it must not wrap.
    const std::int64_t sum = 350LL * c.sick + 200LL * c.good + 115LL * c.combo + 50LL * c.bad - c.miss;
    return Clamp32(sum);
}

StoryScore Story(std::int32_t score, std::int32_t weekScore, std::int32_t songID, std::int32_t songCount) {
    // A week always has songs when a battle of it ran; one keeps the division defined regardless.
    const std::int64_t songs = std::max<std::int32_t>(songCount, 1);
    const std::int64_t sum = std::int64_t{score} + weekScore;
    StoryScore out;
    out.shown = Clamp32(sum / songs);
    out.weekScore = songID < songCount - 1 ? Clamp32(sum) : weekScore;
    return out;
}

std::int32_t DrawRewardDivisor() { return Random::Range(3, 6); }

std::int32_t Reward(std::int32_t score, std::int32_t divisor) { return divisor > 0 ? score / divisor : 0; }

}  // namespace bd::result
