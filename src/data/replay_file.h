#pragma once
// A battle's replay: what the player did (lane presses and releases on the song's clock, button
// clicks such as pause, resume, continue and give up), the length of every tick the battle ran,
// the run state and random state it started from, and what it came to (the counts, the score,
// the coins, each hit's offset). Written as one small binary file (docs/replays.md), refused
// whole when it is not intact: never half-read.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "platform/store.h"

namespace bd {

struct Root;

// Samples a second on the song's clock: the times in a replay are whole samples of the song.
inline constexpr int kReplaySampleRate = 44100;

struct ReplayEvent {
    enum class Kind : std::uint8_t { Press = 0, Release = 1, Click = 2 };
    std::uint32_t tick = 0;       // the battle's tick (0: the one that built the scene) it came in
    Kind kind = Kind::Press;
    std::int32_t lane = 0;        // Press, Release
    std::string button;           // Click: the button's object name
    std::int64_t songSample = 0;  // where the song's clock stood (0 before the song)
    bool operator==(const ReplayEvent&) const = default;
};

// One judged hit: when, how early (negative) or late, and its rating (0 sick ... 3 bad, -1 none).
struct ReplayHit {
    std::int64_t songSample = 0;
    float offsetMs = 0;
    std::int8_t rating = -1;
    bool operator==(const ReplayHit&) const = default;
};

// What the battle came to; a replay played back must come to the same.
struct ReplayOutcome {
    std::int32_t sick = 0, good = 0, combo = 0, bad = 0, miss = 0, revives = 0;
    std::int32_t score = 0, coins = 0;
    std::string result;  // "won" or "lost"
    std::vector<ReplayHit> hits;
    std::vector<std::int64_t> misses;  // song samples of the arrows that went by unhit
    bool operator==(const ReplayOutcome&) const = default;
};

struct Replay {
    static constexpr std::uint32_t kVersion = 1;

    // The run state the battle started from (as the menu filled it).
    std::string gameMode, difficulty, songName, song;  // difficulty: the run state's, as it was
    std::int32_t weekID = 0, songID = 0, weekScore = 0, backgroundID = 0, player2ID = 0;
    bool adsWatched = false;
    std::string adMode;  // the simulated ads' mode ("fill", ...)
    std::int32_t audioOffsetMs = 0;  // the player's audio offset the battle was played with
    std::uint64_t chartDigest = 0;
    std::int64_t recordedAt = 0;  // seconds since 1970 (UTC)
    // The clock after the battle's first tick, and the random state as it began.
    double startTime = 0, startUnscaledTime = 0;
    std::uint64_t startFrame = 0;
    std::array<std::uint64_t, 4> random{};
    std::vector<double> ticks;  // real seconds of each tick, from the first
    std::vector<ReplayEvent> events;
    ReplayOutcome outcome;
    bool operator==(const Replay&) const = default;
};

// The chart's difficulty as played: a built-in song in free play is always its normal chart; a
// story song, or a song of the player's own ("my:..."), the run state's difficulty.
std::string PlayedDifficulty(const Replay& replay);

// The file's bytes; Decode gives back the same replay, or says why it cannot: "not a replay" for
// a foreign file, "truncated" for one cut short, "damaged" for one whose checksum fails, and a
// newer version it does not read.
std::string EncodeReplay(const Replay& replay);
Result<Replay> DecodeReplay(const std::string& bytes);

// Writes a replay so that the name only ever holds a whole file (a temporary beside it, synced
// unless the folder is kept only for this run, then renamed over); reads one back whole.
Status WriteReplayFile(const std::filesystem::path& path, const Replay& replay,
                       Store::Syncing syncing = Store::Syncing::Durable);
Result<Replay> ReadReplayFile(const std::filesystem::path& path);

// Where replays are kept: "replays" in the saved progress's folder.
std::filesystem::path ReplayFolder();

// The newest replay in `folder` (by the time in its name), read whole; none when there is none
// or it cannot be read.
std::optional<Replay> NewestReplay(const std::filesystem::path& folder);

// The digest of what a chart makes the battle play (every section's side and every note's time,
// lane and hold) and of the song's length: a replay of a changed chart is refused by it.
std::uint64_t ChartDigest(const Root& chart, double songSeconds);

// What the report and the results panel say of a battle's timing.
struct TimingSummary {
    double accuracy = 0;       // percent, see AccuracyPercent
    std::int32_t bestStreak = 0;
    double meanOffsetMs = 0;   // of the hits (0 without any)
    double offsetSpreadMs = 0; // their standard deviation
};
// 100 × (sick + 0.75 good + 0.5 combo + 0.25 bad) / (sick + good + combo + bad + miss); 0 when
// nothing was judged.
double AccuracyPercent(const ReplayOutcome& outcome);
// Hits and misses in song order: a streak is the hits between two missed arrows (a press on an
// empty lane does not end it).
TimingSummary Summarize(const ReplayOutcome& outcome);

// Rating windows on the song's clock (ms either side of the note), sick to bad.
inline constexpr float kRatingWindowMs[4] = {45, 90, 135, 180};
inline constexpr const char* kRatingNames[4] = {"sick", "good", "combo", "bad"};

}  // namespace bd
