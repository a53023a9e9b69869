#include "app/battle_run.h"
#include "app/progress_json.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/autoplay.h"
#include "battle/battle_replay.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "data/my_songs.h"
#include "data/run_setup.h"
#include "hud/ui_manager.h"
#include "platform/engine.h"
#include "platform/freeze.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "scenes/battle_dialogue.h"
#include "scenes/battle_end_parts.h"
#include "scenes/battle_scene.h"
#include "scenes/survivors.h"

namespace bd::app {

namespace {

// Fills the run state as the menu would before loading the battle.
Status FillRunState(const BattleRun& run) {
    if (run.replay) {
        replay::Arm(*run.replay, run.replayFile);
        return {};
    }
    if (!run.mySong.empty()) {
        FillMySongRun(run.mySong, run.difficulty);
        return {};
    }
    if (!run.freePlay.empty()) {
        FillFreePlayRun(run.freePlay);
        return {};
    }
    return FillStoryRun(Roster::Current(), {run.week, run.song, run.difficulty, false});
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

std::string Quote(const std::string& s) { return JsonQuote(s); }

// The battle's timing: accuracy over its counts, the longest streak, and each hit's offset.
std::string TimingJson() {
    ReplayOutcome o = replay::Live();
    o.sick = GameData::sick;
    o.good = GameData::good;
    o.combo = GameData::combo;
    o.bad = GameData::bad;
    o.miss = GameData::miss;
    const TimingSummary t = Summarize(o);
    auto fixed = [](double v, int places) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.*f", places, v);
        return std::string(buf);
    };
    std::string offsets;
    for (const ReplayHit& h : o.hits) offsets += (offsets.empty() ? "" : ", ") + fixed(h.offsetMs, 1);
    const std::string& file = replay::LastFile();
    return ", \"accuracy\": " + fixed(t.accuracy, 2) + ", \"bestStreak\": " + std::to_string(t.bestStreak) +
           ", \"meanOffsetMs\": " + fixed(t.meanOffsetMs, 1) + ", \"offsetSpreadMs\": " + fixed(t.offsetSpreadMs, 1) +
           ", \"offsets\": [" + offsets + "], \"replay\": " + (file.empty() ? std::string("null") : Quote(file));
}

struct Figures {
    std::uint64_t frames = 0;
    double songSeconds = 0;
    double wallSeconds = 0;
    bool stopped = false;  // by --max-seconds
};

// `"saved"`: whether everything the run wrote was kept, with the reason when not; `"store"`: the
// saved progress as it is on disk (not the in-memory stand-in a store that cannot be written
// plays on).
std::string SavedJson() {
    Store& store = Store::Instance();
    const Store::Problem& problem = store.CurrentProblem();
    std::string out = ", \"saved\": ";
    out += problem.kind == Store::Trouble::None ? "true" : "false, \"notSaved\": " + Quote(problem.reason);
    out += ", \"store\": ";
    if (store.Persistent()) return out + ProgressJson(store, false);
    auto onDisk = Store::OpenToRead(Store::DataDir());
    return out + (onDisk.ok() && *onDisk ? ProgressJson(**onDisk, false) : std::string("{}"));
}

std::string ReportJson(const Figures& f) {
    GameManager* gm = GameManager::instance.Get();
    std::string song;
    int week = GameData::weekID;
    if (gm) {
        week = gm->week.weekID;
        // The song played: the run state's number has moved on after a won story song.
        const int id = GameData::gameMode == kStoryMode ? gm->songID : GameData::songID;
        if (id >= 0 && static_cast<size_t>(id) < gm->week.songs.size()) song = gm->week.songs[static_cast<size_t>(id)];
        // In free play the song chosen, when the week lists it (a song that is not the week's first).
        if (GameData::gameMode != kStoryMode &&
            std::find(gm->week.songs.begin(), gm->week.songs.end(), GameData::songName) != gm->week.songs.end())
            song = GameData::songName;
    }
    const bool free = GameData::gameMode != kStoryMode;
    const bool mine = free && my_songs::IsMySong(GameData::songName);
    if (mine) song = GameData::songName;
    const float health = UiManager::instance && UiManager::instance->scoreBar ? UiManager::instance->scoreBar->Value() : 0;
    std::ostringstream o;
    o << "{\"week\": " << week << ", \"song\": " << Quote(song)
      << ", \"difficulty\": " << Quote(free && !mine ? std::string(kNormal) : GameData::gameDiffucltie)
      << ", \"mode\": " << Quote(GameData::gameMode) << ", \"sick\": " << GameData::sick
      << ", \"good\": " << GameData::good << ", \"combo\": " << GameData::combo << ", \"bad\": " << GameData::bad
      << ", \"miss\": " << GameData::miss << ", \"revives\": " << (UiManager::instance ? UiManager::instance->revives : 0)
      << ", \"health\": " << Number(health) << ", \"frames\": " << f.frames
      << ", \"songSeconds\": " << Number(f.songSeconds) << ", \"wallSeconds\": " << Number(f.wallSeconds)
      // The result panel's figures (null result: the battle never reached it) and what is saved.
      << ", \"score\": " << GameData::score << ", \"coins\": " << GameData::coins
      << ", \"result\": " << (gm && !gm->result.empty() ? Quote(gm->result) : std::string("null"))
      << ", \"stopped\": " << (f.stopped ? "true" : "false") << TimingJson()
      << SavedJson() << "}\n";
    return o.str();
}

// The dialogue's controls: a script that clicks one taps through the dialogue itself.
bool IsDialogueControl(const std::string& name) {
    return name == scenes::kContinueButton || name == scenes::kDialogueSkipButton;
}

}  // namespace

// The report of a battle that could not be played: why, and no result.
std::string ErrorJson(const std::string& why) {
    return "{\"error\": " + JsonQuote(why) + ", \"result\": null}\n";
}

bool WriteReport(const std::string& where, const std::string& json) {
    if (where.empty()) return true;
    if (where == "-") {
        std::cout << json << std::flush;
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(where, ec)) {
        Log::Error("cannot write the report to " + where + ": it is a folder");
        return false;
    }
    errno = 0;
    std::ofstream out(where);
    if (!out) {
        Log::Error("cannot write the report to " + where + ": " + std::strerror(errno ? errno : EIO));
        return false;
    }
    out << json;
    out.flush();
    if (!out) {
        Log::Error("cannot write the report to " + where + ": " + std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}


int RunBattle(Face& face, const BattleRun& run) {
    const auto wallStart = std::chrono::steady_clock::now();
    // A run that cannot be played still writes a report, so that a reader always gets JSON.
    auto cannotPlay = [&run](const std::string& why) {
        Log::Error(why);
        WriteReport(run.report, ErrorJson(why));
        return 2;
    };
    if (Status filled = FillRunState(run); !filled) return cannotPlay(filled.error().Text());

    // Script lines count battle seconds: the song's seconds, and while the game is frozen (the
    // pause panel, the revive count-down, a full-screen ad) the clock goes on in real time, so a
    // script can pause and resume. A click of the start control, which comes before the song, and
    // of the out-of-health panel's give-up control count seconds since the run began.
    std::vector<ScriptLine> runClock, songClock;
    bool scriptStarts = false, scriptReads = false;
    if (!run.script.empty()) {
        auto text = ReadScriptFile(run.script);
        if (!text) return cannotPlay(text.error().Text("; "));
        ScriptParse parsed = ParseScript(*text);
        if (!parsed.error.empty()) return cannotPlay(run.script + ": " + parsed.error);
        for (const ScriptLine& l : parsed.lines) {
            if (l.wait)
                return cannotPlay(run.script + ": wait is for scripts of the whole game (beatduel --script); a "
                                  "battle's script times its lines on the battle's clock");
        }
        for (ScriptLine& l : parsed.lines) {
            const bool click = l.event.kind == InputEvent::Kind::ClickNamed;
            const bool start = click && l.event.name == scenes::kStartButton;
            const bool reads = click && IsDialogueControl(l.event.name);
            scriptStarts = scriptStarts || start;
            scriptReads = scriptReads || reads;
            (start || reads || (click && l.event.name == scenes::kGiveUpButton) ? runClock : songClock)
                .push_back(std::move(l));
        }
    }
    // Nobody plays an autoplayed battle, so nobody would press its start control either; nor
    // would anybody read its dialogue, unless the script taps through it itself. A replay clicks
    // its own start control when the recording did.
    const bool autoStart = (face.headless || run.autoplay) && !scriptStarts && !run.faceScript && !run.replay;
    const bool autoRead = (autoStart || run.autoplay) && !scriptReads;

    scenes::RegisterBattleScene();
    scenes::CreateSurvivors();
    SceneManager::LoadScene(scenes::kBattleScene);

    Autoplay autoplay;
    autoplay.offsetMs = run.offsetMs;
    size_t nextRun = 0, nextSong = 0;
    bool over = false;
    constexpr int kResultFrames = 3;
    int framesAfterOver = 0;
    // Per battle of the run (a restart or the next song loads a new one): whether its start
    // control was clicked, and the run times it began and its song started at.
    Ref<GameManager> battle;
    bool startClicked = false;
    double battleSince = 0, songSince = -1;
    GameManager::onBattleOver = [&over] { over = true; };
    Figures figures;
    double frozenSeconds = 0;  // real time spent frozen since the song started
    double maxSeconds = run.maxSeconds;
    int status = 0;
    std::string setUpError;
    Engine& engine = Engine::Get();
    engine.afterFrame = nullptr;
    // Script lines and autoplay follow the game's clock tick by tick, so that a long frame (a
    // slow `--fps`) still presses each note when it comes.
    bool frozenBefore = false;  // the freeze as it stood when the tick began
    bool reported = false;
    auto report = [&] {
        if (GameManager* gm = GameManager::instance.Get()) figures.songSeconds = gm->SongTime();
        figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return WriteReport(run.report, ReportJson(figures));
    };
    engine.afterTick = [&] {
        // A tick's clock step follows the freeze as it stood when the tick began.
        const bool frozenTick = frozenBefore;
        frozenBefore = Freeze::Frozen();
        GameManager* gm = GameManager::instance.Get();
        if (!gm) return;
        while (nextRun < runClock.size() && runClock[nextRun].time <= Time::unscaledTime + 1e-9)
            engine.PushEvent(runClock[nextRun++].event);
        if (gm->songStartTime >= 0) {
            if (frozenTick) frozenSeconds += Time::unscaledDeltaTime;
            const double now = gm->SongTime() + frozenSeconds;
            while (nextSong < songClock.size() && songClock[nextSong].time <= now + 1e-9)
                engine.PushEvent(songClock[nextSong++].event);
            if (run.autoplay) autoplay.AfterFrame();
        }
    };

    while (!engine.QuitRequested()) {
        engine.Frame();
        ++figures.frames;
        GameManager* gm = GameManager::instance.Get();
        if (figures.frames == 1) {
            if (!gm) {
                setUpError = "the battle scene has no battle controller";
                break;
            }
            if (!gm->setUpError.empty()) {
                setUpError = "the battle cannot be played: " + gm->setUpError;
                break;
            }
            // A replay's clock starts where the recorded battle's did.
            if (run.replay && maxSeconds > 0) maxSeconds += run.replay->startUnscaledTime;
        }
        if (gm != battle.Get()) {
            battle = gm;
            startClicked = false;
            battleSince = Time::unscaledTime;
            songSince = -1;
        }
        if (gm && songSince < 0 && gm->songStartTime >= 0) songSince = Time::unscaledTime;
        // Headless with no start of its own: the story's dialogue is read through and the start
        // control clicked as soon as the start panel shows, in every battle of the run.
        // (Autoplay reads it through too.)
        if (autoRead && gm && !gm->gameStarted) Autoplay::ContinueDialogue();
        if (autoStart && gm && !gm->gameStarted && !startClicked) {
            if (engine.Clickable(scenes::kStartButton)) {
                InputEvent click;
                click.kind = InputEvent::Kind::ClickNamed;
                click.name = scenes::kStartButton;
                engine.PushEvent(std::move(click));
                startClicked = true;
            }
        }
        // A later battle of the run (the next song, a replay) whose set-up failed: it has played
        // nothing and stored nothing. Headless the run ends as the first battle's would; in a
        // window the battle has gone back to the menu, or, with no menu to go to, the run ends.
        if (gm && !gm->setUpError.empty() && (face.headless || !SceneManager::Has("MainMenu"))) {
            Log::Error("the battle cannot be played: " + gm->setUpError);
            status = 2;
            break;
        }
        // Headless, a few frames of the result panel and the run is over; in a window the
        // panel's buttons lead on.
        if (over && face.headless && ++framesAfterOver > kResultFrames) break;
#ifdef __EMSCRIPTEN__
        // A page never closes its loop: the report is written as soon as the battle is over.
        if (over && !reported) {
            reported = true;
            if (!report() && status == 0) status = 1;
        }
#endif
        if (!gm) continue;
        // A battle that reached its result has ended by itself: the cap is for one that cannot.
        double cap = maxSeconds;
        if (cap <= 0 && face.headless) {
            const double length = gm->songInst && gm->songInst->clip ? gm->songInst->clip->length : 0;
            const int revives = UiManager::instance ? UiManager::instance->revives : 0;
            cap = songSince < 0 ? battleSince + DefaultCap::kBeforeSong : songSince + length + DefaultCap::kAfterSong + DefaultCap::kPerRevive * revives;
        }
        if (cap > 0 && gm->result.empty() && Time::unscaledTime >= cap) {
            Log::Error("battle stopped after " + Number(Time::unscaledTime) +
                       " s: it did not end by itself (paused, out of health, or never started)");
            status = 3;
            figures.stopped = true;
            break;
        }
    }
    GameManager::onBattleOver = nullptr;
    engine.afterTick = nullptr;
    if (run.autoplay) {
        const Autoplay::Timing t = autoplay.JudgedTiming();
        Log::Info("autoplay timing: " + std::to_string(t.notes) +
                  " notes judged; playback position minus chart time: mean " + Number(t.meanMs) + " ms, worst " +
                  Number(t.worstMs) + " ms");
    }
    if (!setUpError.empty()) return cannotPlay(setUpError);
    if (!reported && !report() && status == 0) status = 1;
    // Progress the run could not keep is a failure of the run, said in the report and here.
    if (const Store::Problem& problem = Store::Instance().CurrentProblem();
        problem.kind != Store::Trouble::None && status == 0) {
        Log::Error("the battle's progress was not saved: " + problem.reason);
        status = 4;
    }
    return status;
}

}  // namespace bd::app
