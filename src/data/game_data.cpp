/*
 * Keeps the carrying object across scene loads; the values themselves are static, so Reset has to
 * clear them by hand.
 */
#include "data/game_data.h"

namespace bd {

void GameData::Awake() { DontDestroyOnLoad(gameObject()); }

void GameData::Reset() {
    gameMode.clear();
    gameDiffucltie.clear();
    player2.clear();
    songName.clear();
    weekID = songID = backgroundID = player2ID = 0;
    AdsWatched = false;
    sick = good = combo = bad = miss = 0;
    score = weekScore = coins = 0;
    battleError.clear();
}

}  // namespace bd
