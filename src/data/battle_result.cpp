#include "data/battle_result.h"

#include <algorithm>
#include <limits>

#include "data/game_data.h"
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
    if (GameData::gameMode == kFreePlay) {
        const int id = GameData::songID;
        // The song played is the one chosen; it is the week's first only for the first songs.
        const bool chosen = std::find(week.songs.begin(), week.songs.end(), GameData::songName) != week.songs.end();
        if (chosen)
            progress::RecordBestScore(store, progress::SongScoreKey(GameData::songName), GameData::score);
        else if (id >= 0 && id < songs)
            progress::RecordBestScore(store, progress::SongScoreKey(week.songs[static_cast<size_t>(id)]), GameData::score);
        else
            Log::Error("result: the week has no song " + std::to_string(id) + " to keep a best score for");
    } else {
        const result::StoryScore story = result::Story(GameData::score, GameData::weekScore, GameData::songID, songs);
        GameData::score = story.shown;
        GameData::weekScore = story.weekScore;
        progress::RecordBestScore(store, progress::WeekScoreKey(week.weekID), GameData::score);
    }
    r.score = GameData::score;

    r.reward = result::Reward(GameData::score, result::DrawRewardDivisor());
    progress::AddCoins(store, r.reward);
    GameData::coins = r.reward;  // what this battle paid, for reports (the claim adds to it)
    Log::Info("week score: " + std::to_string(GameData::weekScore));
    Log::Info("week score: " + std::to_string(GameData::score));

    if (lost) return r;
    if (GameData::gameMode == kStoryMode && playedSong < songs - 1) {
        GameData::songID = playedSong + 1;
        r.nextSong = true;
    } else if (GameData::gameMode == kStoryMode && !GameData::AdsWatched) {
        progress::UnlockWeek(store, GameData::weekID + 1);
    }
    return r;
}

}  // namespace bd
