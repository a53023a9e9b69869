// What the player sees of each note besides the health bar: a "MISS" pop-up for an arrow that went
// by unhit (the hits' ratings pop up from the judgement), and a line with the points so far (by
// the result's formula) and the streak of hits since the last miss. Both only read the counts the
// battle keeps; neither changes health, score, poses or sounds.
#include <string>

#include "data/game_data.h"
#include "data/battle_result.h"
#include "hud/ui_manager.h"

namespace bd {

namespace {

int Hits() { return GameData::sick + GameData::good + GameData::combo + GameData::bad; }

}  // namespace

int UiManager::Streak() const { return Hits() - hitsAtLastMiss_; }

void UiManager::ResyncFeedback() {
    seenMisses_ = GameData::miss;
    hitsAtLastMiss_ = Hits();
}

void UiManager::ShowFeedback() {
    const int misses = GameData::miss, hits = Hits();
    if (misses < seenMisses_ || hits < hitsAtLastMiss_) {
        // The counts were set back (a new battle's set-up): nothing was missed.
        ResyncFeedback();
        hitsAtLastMiss_ = 0;
    } else if (misses > seenMisses_) {
        seenMisses_ = misses;
        hitsAtLastMiss_ = hits;
        if (missImg.build) Instantiate(missImg);
    }
    if (!scoreLine) return;
    const std::int32_t points =
        result::Score({GameData::sick, GameData::good, GameData::combo, GameData::bad, GameData::miss});
    const int streak = Streak();
    if (!scoreTextMade_ || points != scoreTextPoints_ || streak != scoreTextStreak_) {
        scoreText_ = "Score: " + std::to_string(points) + "   Streak: " + std::to_string(streak);
        scoreTextPoints_ = points;
        scoreTextStreak_ = streak;
        scoreTextMade_ = true;
    }
    if (scoreLine->text != scoreText_) scoreLine->text = scoreText_;
}

}  // namespace bd
