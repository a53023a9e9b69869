#include "data/battle_result.h"

#include <algorithm>
#include <limits>

#include "data/game_data.h"
#include "data/my_songs.h"
#include "data/progress_keys.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"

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

namespace bd {

RecordedResult RecordResult(Store& store, const Week& week, std::int32_t playedSong, bool lost) {
    RecordedResult r;
    const auto songs = static_cast<std::int32_t>(week.songs.size());
    GameData::score = result::Score({GameData::sick, GameData::good, GameData::combo, GameData::bad, GameData::miss});
    std::string bestKey;  // where the best score goes; empty: nowhere
    if (GameData::gameMode == kFreePlay) {
        const int id = GameData::songID;
        // The song played is the one chosen; it is the week's first only for the first songs.
        const bool chosen = std::find(week.songs.begin(), week.songs.end(), GameData::songName) != week.songs.end();
        if (chosen || my_songs::IsMySong(GameData::songName))  // an imported song: "my:<name>Score"
            bestKey = progress::SongScoreKey(GameData::songName);
        else if (id >= 0 && id < songs)
            bestKey = progress::SongScoreKey(week.songs[static_cast<size_t>(id)]);
        else
            Log::Error("result: the week has no song " + std::to_string(id) + " to keep a best score for");
    } else {
        const result::StoryScore story = result::Story(GameData::score, GameData::weekScore, GameData::songID, songs);
        GameData::score = story.shown;
        // A lost try's share is not carried on: its retry starts from the week's total before it.
        if (!lost) GameData::weekScore = story.weekScore;
        bestKey = progress::WeekScoreKey(week.weekID);
    }
    r.score = GameData::score;
    r.reward = result::Reward(GameData::score, result::DrawRewardDivisor());

    bool unlock = false;
    if (!lost && GameData::gameMode == kStoryMode && playedSong < songs - 1) {
        GameData::songID = playedSong + 1;
        r.nextSong = true;
    } else if (!lost && GameData::gameMode == kStoryMode && !GameData::AdsWatched) {
        unlock = true;
    }

    // The best score, the coins and the next week's flag are one change of the store: a kill or
    // a failed write keeps all of them or none.
    const Status kept = store.InOneStep([&] {
        if (!bestKey.empty()) progress::RecordBestScore(store, bestKey, GameData::score);
        progress::AddCoins(store, r.reward);
        if (unlock) progress::UnlockWeek(store, GameData::weekID + 1);
        return true;
    });
    r.saved = kept.ok();
    GameData::coins = r.reward;  // what this battle paid, for reports (the claim adds to it)
    Log::Info("week score: " + std::to_string(GameData::weekScore));
    Log::Info("week score: " + std::to_string(GameData::score));
    return r;
}

}  // namespace bd
