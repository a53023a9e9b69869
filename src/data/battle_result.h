#pragma once
// The arithmetic of a battle's result: the score from the rating counts, a story week's share of
// its running total, and the coin reward. The result routine (GameManager::SetGameOver) applies
// it; it is kept apart so that the numbers can be checked without a scene.
#include <cstdint>

namespace bd::result {

struct Counts {
    std::int32_t sick = 0, good = 0, combo = 0, bad = 0, miss = 0;
};

// 350 per "sick", 200 per "good", 115 per "combo", 50 per "bad", minus one per miss; never below 0.
std::int32_t Score(const Counts& counts);

// A story battle's shown score and the week's running total after it. `weekScore` is the total of
// the week's earlier results; the shown score is (score + weekScore) / songs, and the total takes
// the sum on every song but the week's last (whose total the battle's set-up has zeroed).
struct StoryScore {
    std::int32_t shown = 0;
    std::int32_t weekScore = 0;
};
StoryScore Story(std::int32_t score, std::int32_t weekScore, std::int32_t songID, std::int32_t songCount);

// The reward's divisor: 3, 4 or 5, each equally likely (the seeded random source).
std::int32_t DrawRewardDivisor();
// score / divisor, truncated.
std::int32_t Reward(std::int32_t score, std::int32_t divisor);

}  // namespace bd::result

#include "data/week.h"

namespace bd {
class Store;

// What a battle's result changes, in one place: the run state's score (a story song's share of
// its week) and week score, the best score kept, the coins paid, and after a won song the next
// song of the week or, after a week's last song, the next week opened (not for a week played
// through the play-once video). `playedSong` is the song's position in `week` as the battle
// began; `lost` is a battle given up after running out of health.
struct RecordedResult {
    std::int32_t score = 0;   // as the panel shows it
    std::int32_t reward = 0;  // the coins paid
    bool nextSong = false;    // won, and the week has a song after this one (song number moved on)
    bool saved = true;        // false when the store did not keep the change (logged; nothing of it kept)
};
RecordedResult RecordResult(Store& store, const Week& week, std::int32_t playedSong, bool lost);

}  // namespace bd
