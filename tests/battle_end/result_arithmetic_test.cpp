/*
 * Checks the pure sums behind the result panel with no scene running: rating counts become a
 * score, the score divided by a drawn divisor becomes the coin reward, and a story song's score
 * joins the week's running total before being shared over its songs.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "data/battle_result.h"
#include "platform/random.h"

namespace bd::test {
namespace {

TEST(ResultArithmetic, ScoreFromTheCounts) {
    struct Case {
        // Filled by position as sick, good, combo, bad, miss, so reordering those fields would
        // silently change what each row tests.
        result::Counts counts;
        std::int32_t score;
    } const cases[] = {
        {{0, 0, 0, 0, 0}, 0},
        {{0, 0, 0, 0, 25}, 0},             // only misses: never below 0
        {{10, 2, 0, 1, 3}, 3947},          // 3500 + 400 + 50 - 3
        {{0, 0, 1, 0, 0}, 115},
        {{1, 0, 0, 0, 351}, 0},
        {{1, 0, 0, 0, 349}, 1},
        {{std::numeric_limits<std::int32_t>::max(), 0, 0, 0, 0}, std::numeric_limits<std::int32_t>::max()},
    };
    // The rows with one sick pin the floor: 350 - 351 gives 0, while 350 - 349 stays 1. The last
    // row must saturate, not wrap.
    for (const Case& c : cases) {
        const auto& k = c.counts;
        EXPECT_EQ(result::Score(k), c.score) << k.sick << "/" << k.good << "/" << k.combo << "/" << k.bad << " miss " << k.miss;
    }
}

TEST(ResultArithmetic, RewardIsTheScoreOverThreeFourOrFive) {
    EXPECT_EQ(result::Reward(3947, 3), 1315);
    EXPECT_EQ(result::Reward(3947, 4), 986);
    EXPECT_EQ(result::Reward(3947, 5), 789);
    EXPECT_EQ(result::Reward(0, 4), 0);
    // The fixed seed keeps the draws repeatable; set equality demands that each divisor turns up
    // and no other does.
    Random::Seed(3);
    std::set<std::int32_t> drawn;
    for (int i = 0; i < 300; ++i) drawn.insert(result::DrawRewardDivisor());
    EXPECT_EQ(drawn, (std::set<std::int32_t>{3, 4, 5}));
}

TEST(ResultArithmetic, StoryWeekSharesItsRunningTotal) {
    // A week of three songs with results 900, 600 and 300; the set-up zeroes the total before the
    // last song, so its share stands alone.
    const result::StoryScore first = result::Story(900, 0, 0, 3);
    EXPECT_EQ(first.shown, 300);
    EXPECT_EQ(first.weekScore, 900);
    // The total returned by one song feeds the next: (900 + 600) / 3 = 500.
    const result::StoryScore second = result::Story(600, first.weekScore, 1, 3);
    EXPECT_EQ(second.shown, 500);
    EXPECT_EQ(second.weekScore, 1500);
    const result::StoryScore last = result::Story(300, 0, 2, 3);
    EXPECT_EQ(last.shown, 100);
    EXPECT_EQ(last.weekScore, 0) << "the last song leaves the total as it was";
    EXPECT_EQ(result::Story(7, 0, 0, 2).shown, 3) << "integer division, truncating";
}

}  // namespace
}  // namespace bd::test
