/*
 * Records a battle as tick lengths, input events and starting state, then can run the same battle
 * again from that record. One `Session` holds everything. `BattleBegins` decides whether the
 * coming battle is recorded or, if `Arm` was called before it, played. `BattleSetUp` then ties the
 * record to the chart. While the battle runs, the lane, click, hit and miss calls and `TickRan`
 * fill the session. `BattleOver` compares a playback with its recorded outcome, or writes a
 * recording to the replay folder and prunes that folder.
 */
#include "battle/battle_replay.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <cmath>
#include <ctime>
#include <system_error>
#include <vector>

#include "battle/game_manager.h"
#include "data/game_data.h"
#include "platform/ad_sdk.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd::replay {

namespace {

// Plays a replay's ticks and input back through the frame loop.
class Player final : public TickDriver {
public:
    // Owned by the player, so the replay outlives the caller that armed it.
    Replay replay;
    bool started = false;  // the battle scene's first frame has run
    size_t tick = 0;       // the battle's tick now running

    // Example: with recorded ticks of 0.016 s and 0.040 s of real time gone by, two ticks run and
    // 0.008 s stays in `budget` for the next frame. Ticks keep their recorded lengths whatever the
    // display's rate; only how many run per frame varies.
    int TicksFor(double realSeconds) override {
        if (!started) return 1;
        // As many recorded ticks as fit in the real time gone by (up to a few a frame).
        budget += realSeconds;
        // Starts at `tick + 1` because `tick` has already run. This only looks ahead; `NextTick`
        // is what advances `tick`.
        int n = 0;
        for (size_t next = tick + 1; n < 8; ++next, ++n) {
            const double length = next < replay.ticks.size() ? replay.ticks[next] : Last();
            // The small tolerance lets a tick run when rounding leaves the budget a hair short of
            // its length.
            if (length > budget + 1e-9) break;
            budget -= length;
        }
        if (n == 8) budget = 0;  // far behind (a stall): catch up no further
        return n;
    }

    // Before the battle starts this gives the first recorded length without advancing. Tick 0 is
    // the frame in which `BattleBegins` runs, so the first call after it moves on to `ticks[1]`.
    double NextTick() override {
        if (!started) return replay.ticks.empty() ? 1.0 / 60 : replay.ticks.front();
        ++tick;
        if (tick < replay.ticks.size()) return replay.ticks[tick];
        return Last();  // the result panel's frames
    }

    double Last() const { return replay.ticks.empty() ? 1.0 / 60 : replay.ticks.back(); }

    // Fires the events stamped with the running tick, in recorded order. `next` only moves
    // forward, so no event fires twice.
    void Input() override {
        if (!started) return;
        while (next < replay.events.size() && replay.events[next].tick < tick) ++next;  // never for an intact file
        for (; next < replay.events.size() && replay.events[next].tick == tick; ++next) Do(replay.events[next]);
    }

private:
    size_t next = 0;
    double budget = 0;  // real seconds not yet played

    static void Do(const ReplayEvent& e) {
        GameManager* gm = GameManager::instance.Get();
        switch (e.kind) {
            case ReplayEvent::Kind::Press:
            case ReplayEvent::Kind::Release: {
                if (!gm) return;
                using Handler = void (GameManager::*)();
                // Indexed by lane in the order left, down, up, right: lane 2 is `BtnUpPressed`.
                // The release table must keep the same order.
                static constexpr Handler kPress[4] = {&GameManager::BtnLeftPressed, &GameManager::BtnDownPressed,
                                                      &GameManager::BtnUpPressed, &GameManager::BtnRightPressed};
                static constexpr Handler kRelease[4] = {&GameManager::BtnLeftUp, &GameManager::BtnDownUp,
                                                        &GameManager::BtnUpUp, &GameManager::BtnRightUp};
                // The lane comes from the replay data, so it is held within the tables: -1 becomes
                // 0 and 7 becomes 3.
                const auto lane = static_cast<size_t>(std::clamp(e.lane, 0, 3));
                (gm->*(e.kind == ReplayEvent::Kind::Press ? kPress : kRelease)[lane])();
                return;
            }
            case ReplayEvent::Kind::Click: {
                // Buttons are matched by object name, the only thing `HearClick` stores, so
                // renaming a button makes older replays miss it.
                GameObject* g = Engine::Get().Find(e.button);
                Button* b = g ? g->GetComponent<Button>() : nullptr;
                if (!b) {
                    Log::Warn("replay: no active button called " + e.button + " to click");
                    return;
                }
                b->Click();
                return;
            }
        }
    }
};

// At most one of `recording` and `playing` is set. `live` is filled in either case, which is what
// lets a playback be compared with its record.
struct Session {
    bool recording = false;
    bool playing = false;
    Replay rec;                   // the recording (or, playing, what the file says)
    ReplayOutcome live;
    std::uint32_t ticks = 0;      // ticks of this battle so far
    std::string lastFile;
    std::optional<Replay> lastRecorded;
    std::unique_ptr<Player> armed;  // waits for the next battle scene
    // Stays alive after playback stops, until another armed replay takes its place or `Reset`
    // runs.
    std::unique_ptr<Player> player;
    std::string armedFile;
};

Session& S() {
    static Session s;
    return s;
}

// The song position in samples, rounded to the nearest; 0 while there is no game manager.
std::int64_t SongSample() {
    const GameManager* gm = GameManager::instance.Get();
    return gm ? static_cast<std::int64_t>(std::llround(gm->SongTime() * kReplaySampleRate)) : 0;
}

// Stamps the event with the current tick and song position, so callers fill in only the kind and
// the lane or button. Outside a recording the event is dropped, so input fired by a playback is
// not recorded again.
void Record(ReplayEvent e) {
    Session& s = S();
    if (!s.recording) return;
    e.tick = s.ticks;
    e.songSample = SongSample();
    s.rec.events.push_back(std::move(e));
}

void HearClick(const Button& b) {
    if (!b.Owner()) return;
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Click;
    e.button = b.Owner()->name;
    Record(std::move(e));
}

// Formats in UTC, so a file's name does not depend on the time zone of the machine. The result
// starts with a digit, which `Prune` relies on to recognise replay names.
std::string Stamp(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Takes the driver away only if it is this session's player. A replay that has just been armed, or
// another driver, stays in place.
void StopPlaying() {
    Session& s = S();
    if (s.player && Engine::Get().Driver() == s.player.get()) Engine::Get().SetDriver(nullptr);
    s.playing = false;
}

}  // namespace

std::filesystem::path Folder() { return ReplayFolder(); }

// "My Song!" with "hard" gives "My_Song_.hard.". Dots inside either part are replaced too, so the
// dots in the prefix can only be the separators.
std::string FilePrefix(const std::string& song, const std::string& difficulty) {
    auto clean = [](std::string v) {
        // The cast is needed because `isalnum` is undefined for negative values, which a plain
        // `char` can hold.
        for (char& c : v)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) c = '_';
        return v.empty() ? std::string("_") : v;
    };
    return clean(song) + "." + clean(difficulty) + ".";
}

// Call this before the battle scene starts, since `BattleBegins` is what picks up the armed
// replay. The driver is installed at once, but runs one tick a frame and sends no input until
// then.
void Arm(Replay replay, std::string file) {
    Session& s = S();
    // The run state as the menu had filled it for the recorded battle.
    GameData::gameMode = replay.gameMode;
    GameData::gameDiffucltie = replay.difficulty;
    GameData::songName = replay.songName;
    GameData::weekID = replay.weekID;
    GameData::songID = replay.songID;
    GameData::weekScore = replay.weekScore;
    GameData::backgroundID = replay.backgroundID;
    GameData::player2ID = replay.player2ID;
    GameData::AdsWatched = replay.adsWatched;
    StopPlaying();
    s.armed = std::make_unique<Player>();
    // Moved only after the run state above has been copied out of it.
    s.armed->replay = std::move(replay);
    s.armedFile = std::move(file);
    Engine::Get().SetDriver(s.armed.get());
}

bool Playing() { return S().playing; }

// Must run in the battle's first frame, before anything in it uses the clock or random numbers,
// because playback overwrites both here.
void BattleBegins() {
    Session& s = S();
    s.live = {};
    s.ticks = 0;
    s.recording = false;
    // Detaches the previous player before the assignment below destroys it, so the engine is not
    // left pointing at it.
    StopPlaying();
    if (s.armed) {
        s.player = std::move(s.armed);
        s.playing = true;
        s.lastFile = s.armedFile;
        Player& p = *s.player;
        p.started = true;
        p.tick = 0;
        // The clock and the random numbers exactly as the recorded battle's first frame had them.
        const double first = p.replay.ticks.empty() ? Time::unscaledDeltaTime : p.replay.ticks.front();
        Time::time = p.replay.startTime;
        Time::unscaledTime = p.replay.startUnscaledTime;
        Time::frameCount = p.replay.startFrame;
        Time::unscaledDeltaTime = first;
        // This frame's delta was set before the replay took over, so it is replaced too. A first
        // tick of 0.016 s at time scale 0.5 gives 0.008 s.
        Time::deltaTime = first * Time::timeScale;
        Random::RestoreState(p.replay.random);
        Engine::Get().SetDriver(s.player.get());
        Button::clickHeard = nullptr;
        return;
    }
    // Record this battle.
    s.recording = true;
    Replay& r = s.rec;
    // Clears the ticks and events of a battle that was left unfinished.
    r = {};
    r.gameMode = GameData::gameMode;
    r.difficulty = GameData::gameDiffucltie;
    r.songName = GameData::songName;
    r.weekID = GameData::weekID;
    r.songID = GameData::songID;
    r.weekScore = GameData::weekScore;
    r.backgroundID = GameData::backgroundID;
    r.player2ID = GameData::player2ID;
    r.adsWatched = GameData::AdsWatched;
    r.adMode = std::string(AdModeName(AdSdk::ConfiguredMode()));
    r.audioOffsetMs = static_cast<std::int32_t>(std::lround(Audio::PlayerOffset() * 1000));
    r.recordedAt = static_cast<std::int64_t>(std::time(nullptr));
    r.startTime = Time::time;
    r.startUnscaledTime = Time::unscaledTime;
    r.startFrame = Time::frameCount;
    // Saved at the same point of the frame where playback restores it, so both draw the same
    // numbers from here on.
    r.random = Random::SaveState();
    // Room for about 136 seconds at 60 ticks a second before the vector has to grow.
    r.ticks.reserve(8192);
    r.events.reserve(1024);
    Button::clickHeard = HearClick;
}

// Runs after `BattleBegins` and once the chart and track are loaded. The digest covers the chart
// and the clip's length, with length 0 when there is no clip and digest 0 when there is no chart.
void BattleSetUp(GameManager& gm) {
    Session& s = S();
    const double length = gm.songInst && gm.songInst->clip ? gm.songInst->clip->length : 0;
    const std::uint64_t digest = gm.rootSong ? ChartDigest(*gm.rootSong, length) : 0;
    // The song as the report names it: the run state's song in free play, else the week's.
    std::string song;
    if (GameData::gameMode == kStoryMode) {
        if (gm.songID >= 0 && static_cast<size_t>(gm.songID) < gm.week.songs.size())
            song = gm.week.songs[static_cast<size_t>(gm.songID)];
    } else {
        song = GameData::songName;
    }
    if (s.playing) {
        // An earlier set-up error is kept rather than replaced by the one about the chart.
        if (!gm.setUpError.empty()) return;
        if (s.player->replay.chartDigest != digest) {
            const std::string why = "the chart of " + song + " (" + PlayedDifficulty(s.player->replay) +
                                    ") has changed since this replay was recorded";
            Log::Error("replay refused: " + why);
            gm.setUpError = why;
            GameData::battleError = why;
            StopPlaying();
        }
        return;
    }
    if (!s.recording) return;
    if (!gm.setUpError.empty()) {
        s.recording = false;  // nothing will be played
        Button::clickHeard = nullptr;
        return;
    }
    s.rec.chartDigest = digest;
    s.rec.song = song;
}

// While recording, `ticks` equals `rec.ticks.size()` before this call, so events stamped during
// the tick carry the index its length is stored at. Calling this before a tick's input would shift
// those events by one tick.
void TickRan() {
    Session& s = S();
    if (s.recording) s.rec.ticks.push_back(Time::unscaledDeltaTime);
    ++s.ticks;
}

void LanePressed(int lane) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Press;
    e.lane = lane;
    Record(std::move(e));
}

void LaneReleased(int lane) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Release;
    e.lane = lane;
    Record(std::move(e));
}

// The rating is stored as its index in `kRatingNames`; a name not found there leaves the field at
// its default.
void Hit(double offsetMs, const std::string& rating) {
    ReplayHit h;
    h.songSample = SongSample();
    h.offsetMs = static_cast<float>(offsetMs);
    for (int i = 0; i < 4; ++i)
        if (rating == kRatingNames[i]) h.rating = static_cast<std::int8_t>(i);
    S().live.hits.push_back(h);
}

void ArrowMissed() { S().live.misses.push_back(SongSample()); }

// The totals come from `GameData`, so call this before they are reset for another battle. Hits and
// misses are already in `live`.
void BattleOver(const std::string& result, int revives) {
    Session& s = S();
    ReplayOutcome& o = s.live;
    o.sick = GameData::sick;
    o.good = GameData::good;
    o.combo = GameData::combo;
    o.bad = GameData::bad;
    o.miss = GameData::miss;
    o.revives = revives;
    o.score = GameData::score;
    o.coins = GameData::coins;
    o.result = result;
    if (s.playing) {
        s.lastRecorded = s.player->replay;  // watched again, it plays again
        if (o != s.player->replay.outcome)
            Log::Warn("replay: the battle played back came to another outcome than the one recorded");
        else
            Log::Info("replay: played back to the recorded outcome");
        StopPlaying();
        return;
    }
    if (!s.recording) return;
    // Cleared first, so a second call writes no second file and a later `BattleLeft` does not
    // report the battle as abandoned.
    s.recording = false;
    Button::clickHeard = nullptr;
    s.rec.outcome = o;
    // The file and its pruning are one change of the saved folder, made the way the store makes
    // its own: where other writers share the folder (a web page's other tabs), it is brought up
    // to date first, so the name and the pruning see every replay kept, and copied out after.
    Store::Instance().WriteBeside([&s] {
        const std::filesystem::path folder = Folder();
        std::string name = FilePrefix(s.rec.song, PlayedDifficulty(s.rec)) + Stamp(s.rec.recordedAt);
        std::error_code ec;
        std::filesystem::path path = folder / (name + ".replay");
        // A name already taken gets "-2", then "-3" and so on. If the existence check itself fails
        // it counts as free, which ends the loop.
        for (int n = 2; std::filesystem::exists(path, ec); ++n)
            path = folder / (name + "-" + std::to_string(n) + ".replay");
        if (Status written = WriteReplayFile(path, s.rec, Store::DataDirSyncing()); !written) {
            Log::Error("replay not kept: " + written.error().Text("; "));
            s.lastFile.clear();
        } else {
            s.lastFile = path.string();
            Log::Info("replay kept: " + path.string());
            // Runs after the write so that the new replay counts towards the limit.
            Prune(folder, s.rec.song, PlayedDifficulty(s.rec));
        }
    });
    // Set even when the file could not be written, so the battle can still be watched from memory.
    // The move waits until here because the lambda reads `rec` by reference.
    s.lastRecorded = std::move(s.rec);
    s.rec = {};
}

// Hands timing back to the engine but, unlike `StopPlaying`, leaves `playing` set.
void ResultBegins() {
    Session& s = S();
    if (s.player && Engine::Get().Driver() == s.player.get()) Engine::Get().SetDriver(nullptr);
}

// Leaves an armed replay alone, so it still plays in the next battle scene.
void BattleLeft() {
    Session& s = S();
    if (s.recording) Log::Info("replay: the battle was left before its result; nothing kept");
    s.recording = false;
    Button::clickHeard = nullptr;
    StopPlaying();
}

// Refers to session state that the next `BattleBegins` clears; copy it to keep it longer.
const ReplayOutcome& Live() { return S().live; }
const std::string& LastFile() { return S().lastFile; }
const std::optional<Replay>& LastRecorded() { return S().lastRecorded; }

// Keeps the newest `keep` replays of one song and difficulty, plus the best-scoring one if it is
// older. With `keep` 2 and scores 10, 30, 50, 50 from newest to oldest, the third stays as the
// best and the fourth goes, leaving three.
void Prune(const std::filesystem::path& folder, const std::string& song, const std::string& difficulty, size_t keep) {
    const std::string prefix = FilePrefix(song, difficulty);
    struct Kept {
        std::filesystem::path path;
        std::int64_t at;
        std::int32_t score;
    };
    std::vector<Kept> found;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) != 0) continue;
        // A write that a crash or a full disk cut short left only its temporary: never read, gone now.
        if (entry.path().extension() == ".part" && entry.path().stem().extension() == ".replay") {
            std::filesystem::remove(entry.path(), ec);
            continue;
        }
        if (entry.path().extension() != ".replay") continue;
        // Only this song's own stamps: "<prefix><digits>-<digits>[...]".
        if (file.size() <= prefix.size() || !std::isdigit(static_cast<unsigned char>(file[prefix.size()]))) continue;
        Result<Replay> r = ReadReplayFile(entry.path());
        if (!r) {
            Log::Warn("replays: left alone, cannot be read: " + r.error().Text("; "));
            // Unreadable files are neither counted towards `keep` nor deleted.
            continue;
        }
        found.push_back({entry.path(), r->recordedAt, r->outcome.score});
    }
    if (found.size() <= keep) return;
    // Newest first (by time, then by name, which carries a counter for one second).
    std::sort(found.begin(), found.end(), [](const Kept& a, const Kept& b) {
        if (a.at != b.at) return a.at > b.at;
        return a.path.filename().string() > b.path.filename().string();
    });
    // The strict comparison below gives a tie to the newer replay.
    size_t best = 0;
    for (size_t i = 1; i < found.size(); ++i)
        if (found[i].score > found[best].score) best = i;
    for (size_t i = keep; i < found.size(); ++i) {
        if (i == best) continue;
        std::filesystem::remove(found[i].path, ec);
        if (ec) Log::Warn("replays: cannot remove " + found[i].path.string() + ": " + ec.message());
    }
}

// Playback stops first because assigning a fresh session destroys the player the engine may be
// using as its driver.
void Reset() {
    StopPlaying();
    Session& s = S();
    s = Session{};
    Button::clickHeard = nullptr;
}

}  // namespace bd::replay
