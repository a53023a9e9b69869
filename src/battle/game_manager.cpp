// Battle set-up and flow: the first frame's build from the run state, the count-down, the start
// of the song and its end.
#include "battle/game_manager.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "battle/arrow_controller.h"
#include "battle/battle_replay.h"
#include "ads/banner_ad_manager.h"
#include "data/game_data.h"
#include "data/my_songs.h"
#include "data/roster.h"
#include "hud/ui_manager.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace bd {

void GameManager::Awake() {
    // A second controller leaves here with `live_` still false, so its OnDestroy does not stop the
    // recording or playback of the battle that the first one runs.
    if (!ClaimSingleInstance(instance, *this)) return;
    live_ = true;
    BattleLink::current = this;
}

void GameManager::Start() {
    // Runs ahead of the counter resets and of every read of the run state below, so the replay
    // code has its turn before the set-up depends on those values.
    replay::BattleBegins();
    GameData::coins = 0;
    GameData::sick = 0;
    GameData::good = 0;
    GameData::miss = 0;
    GameData::score = 0;
    GameData::combo = 0;
    GameData::bad = 0;
    // A story week started at its first song starts its total afresh (a week begun again after a
    // lost try, or left and started over, carries nothing of the earlier visit).
    if (GameData::gameMode == kStoryMode && GameData::songID == 0) GameData::weekScore = 0;
    // The song about to be played is the last of its story week.
    if (GameData::gameMode == kStoryMode && GameData::weekID >= 0 &&
        static_cast<size_t>(GameData::weekID) < weeks.size() &&
        weeks[static_cast<size_t>(GameData::weekID)].songs.size() == static_cast<size_t>(GameData::songID) + 1)
        GameData::weekScore = 0;
    songID = GameData::songID;
    // The stage and opponent indices live in the run state and carry over from song to song, since
    // StoryMode only ever adds to them. The first song is where they return to the start of the
    // week's lists.
    if (songID == 0) {
        GameData::backgroundID = 0;
        GameData::player2ID = 0;
    }
    // Cleared before the set-up because CannotPlay fills it during the calls below; clearing later
    // would wipe the reason.
    GameData::battleError.clear();
    if (GameData::gameMode == kStoryMode) StoryMode(GameData::weekID);
    else FreePlay();
    // Reached after a failed set-up as well, because StoryMode and FreePlay report failure through
    // `setUpError` and simply return.
    replay::BattleSetUp(*this);
    if (UiManager* ui = UiManager::instance.Get()) ui->ShowReplayBadge(replay::Playing());
}

void GameManager::Update() {
    // Counted before the end check, so the tick that starts the result is included.
    replay::TickRan();
    if (songEnds) GameOver();
}

void GameManager::OnDestroy() {
    if (live_) replay::BattleLeft();
}

namespace {

// The entry at `index`, or the last one when a week's switches have run past the end of its list
// (a restart of a switch song moves on again).
const std::string* At(const std::vector<std::string>& list, int index, const char* what) {
    // With an empty list there is no last entry to fall back on; callers take null as "place
    // nothing" and the set-up goes on.
    if (list.empty()) {
        Log::Error(std::string("battle set-up: the week has no ") + what);
        return nullptr;
    }
    // A negative index also ends at the last entry. With two stages, index 2 gives the second one.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        Log::Warn(std::string("battle set-up: ") + what + " " + std::to_string(index) + " is past the week's " +
                  std::to_string(list.size()) + "; using the last");
        return &list.back();
    }
    return &list[static_cast<size_t>(index)];
}

}  // namespace

// Returns null when no template has that name. A missing character or stage is only logged, not
// passed to CannotPlay, so callers must test the result before taking a component from it.
GameObject* GameManager::Place(const std::string& templateName, GameObject* parent, const char* what) {
    const Template* t = Templates::Find(templateName);
    if (!t) {
        Log::Error(std::string("battle set-up: no template \"") + templateName + "\" for the " + what);
        return nullptr;
    }
    return &Instantiate(*t, parent);
}

// `out` is written only when the icon was made, so a missing template leaves the reference as it
// was. `x` is the offset from the parent's anchor: 52.6 for the player's side, -56.4 for the
// opponent's.
void GameManager::PlaceIcon(const std::string& templateName, GameObject* parent, float x, Ref<GameObject>& out) {
    GameObject* icon = Place(templateName, parent, "icon");
    if (!icon) return;
    icon->rect.anchoredPosition = Vec2{x, 0};
    out = icon;
}

void GameManager::CannotPlay(std::string why) {
    Log::Error("battle cannot be played: " + why);
    // The first reason is kept and is the one shown in the run state, even if a later step fails
    // too. A non-empty `setUpError` is also what makes StartGame refuse, so callers need only
    // return after this.
    if (setUpError.empty()) setUpError = std::move(why);
    GameData::battleError = setUpError;
    // Nothing to play: back to the menu, writing nothing (no score, no coins, no week flag).
    if (SceneManager::Has("MainMenu")) SceneManager::LoadScene("MainMenu");
}

void GameManager::ReadChart(const std::vector<std::string>* charts, size_t index) {
    // Null stands for a difficulty the week has no chart list for. On each failing path `rootSong`
    // is left unset.
    if (!charts) {
        CannotPlay("difficulty \"" + GameData::gameDiffucltie + "\" is not easy, normal or hard");
        return;
    }
    if (index >= charts->size()) {
        CannotPlay("the week has no chart for song " + std::to_string(index));
        return;
    }
    ChartResult chart = LoadChart((*charts)[index]);
    if (!chart) {
        CannotPlay("chart " + (*charts)[index] + " cannot be read");
        return;
    }
    rootSong = std::move(*chart);
}

void GameManager::TakeTracks(const std::string& song) {
    AudioManager* audio = AudioManager::instance.Get();
    if (!audio) {
        Log::Error("battle set-up: there is no sound registry");
        return;
    }
    // Tracks are looked up by name: song "abc" needs "abc-Inst" and "abc-Voices". GetReady tests
    // each one before playing it, so a song may lack either.
    songInst = audio->GetAudioSource(song + "-Inst");
    songVoices = audio->GetAudioSource(song + "-Voices");
}

void GameManager::StoryMode(int weekID) {
    if (weekID < 0 || static_cast<size_t>(weekID) >= weeks.size()) {
        CannotPlay("there is no week " + std::to_string(weekID));
        return;
    }
    // A copy, so the rest of the battle reads its own week and not the scene's list.
    week = weeks[static_cast<size_t>(weekID)];
    if (week.songs.empty()) {  // the week list keeps an unplayable week's place, empty
        CannotPlay("week " + std::to_string(weekID) + " cannot be played: its record has errors");
        return;
    }
    // A switch song moves both indices on by one before anything is placed. With switches at songs
    // 1 and 2, song 0 uses entry 0, song 1 entry 1 and song 2 entry 2.
    if (std::find(week.switchIDs.begin(), week.switchIDs.end(), songID) != week.switchIDs.end()) {
        ++GameData::backgroundID;
        ++GameData::player2ID;
    }
    if (const std::string* stage = At(week.backgrounds, GameData::backgroundID, "stage"))
        background = Place(*stage, backgroundParent.Get(), "stage");
    player1 = Place(week.player1, player1Parent.Get(), "player");
    if (player1) player1Anim = player1->GetComponent<Animator>();
    PlaceIcon(week.player1Icon, player1IconParent.Get(), 52.6f, player1Icon);
    if (roster::ShowsGirlfriend(weekID)) {
        if (!week.girlfriend.empty()) gf = Place(week.girlfriend, gfParent.Get(), "girlfriend");
    }
    if (const std::string* opponent = At(week.players2, GameData::player2ID, "opponent")) {
        player2 = Place(*opponent, player2Parent.Get(), "opponent");
        if (player2) player2Anim = player2->GetComponent<Animator>();
    }
    if (const std::string* icon = At(week.players2Icons, GameData::player2ID, "opponent icon"))
        PlaceIcon(*icon, player2IconParent.Get(), -56.4f, player2Icon);
    // Guards the two uses of `songID` as an index below; the cast is already placed by then.
    if (songID < 0 || static_cast<size_t>(songID) >= week.songs.size()) {
        CannotPlay("week " + std::to_string(weekID) + " has no song " + std::to_string(songID));
        return;
    }
    // A chart that fails to load does not return from here. The tracks are still fetched, but
    // StartGame will not play them.
    ReadChart(week.ChartsFor(GameData::gameDiffucltie), static_cast<size_t>(songID));
    TakeTracks(week.songs[static_cast<size_t>(songID)]);
}

// Plays an imported song: finds it by the name held in `songName`, borrows the first week's stage
// and cast, reads the chart for the chosen difficulty and registers its single track. Each failure
// before the track goes through CannotPlay and leaves the stage unbuilt.
void GameManager::MySongBattle() {
    const std::string name(my_songs::NameOf(GameData::songName));
    GameData::songID = 0;
    Result<MySong> song = my_songs::Find(name);
    if (!song) {
        // Each error line gets its own log entry, while the run state receives them joined into
        // one.
        for (const std::string& line : song.error().lines) Log::Error("your song cannot be played: " + line);
        CannotPlay("your song \"" + name + "\" cannot be played: " + song.error().Text("; "));
        return;
    }
    // Imported songs are played on the first week's stage.
    if (weeks.empty() || weeks.front().songs.empty()) {
        CannotPlay("your songs are played on week 0's stage, and week 0 cannot be played");
        return;
    }
    week = weeks.front();
    const MySongChart* chart = my_songs::ChartFor(*song, GameData::gameDiffucltie);
    if (!chart) {
        CannotPlay("your song \"" + name + "\" has no charts");
        return;
    }
    const std::string file = (song->folder / chart->file).string();
    ChartResult read = ReadChartFile(file);
    if (!read) {
        for (const std::string& line : read.error().lines) Log::Error("chart cannot be played: " + line);
        CannotPlay("chart " + file + " cannot be read");
        return;
    }
    rootSong = std::move(*read);
    Log::Info("your song " + song->title + " at " + chart->difficulty);
    const std::string track = my_songs::RegisterTrack(*song, GameData::songName);
    if (AudioManager* audio = AudioManager::instance.Get()) {
        // The registry may already hold this track from an earlier battle, so the entry is added
        // only if the name is new. It has to be there before GetAudioSource looks it up by that
        // name.
        const bool known = std::any_of(audio->songs.begin(), audio->songs.end(), [&](const Sound& s) { return s.name == track; });
        if (!known) {
            Sound entry;
            entry.name = track;
            entry.clipName = track;
            audio->songs.push_back(std::move(entry));
        }
        songInst = audio->GetAudioSource(track);
    } else {
        Log::Error("battle set-up: there is no sound registry");
    }
    songVoices = nullptr;  // one track: the song is its own accompaniment
    PlaceFreePlayCast(0);
}

void GameManager::FreePlay() {
    Log::Info("Freeplay");
    if (my_songs::IsMySong(GameData::songName)) {
        MySongBattle();
        return;
    }
    // The three free-play songs from their week's first place; any other song the free-play list
    // offers from its own place: its week's normal chart, on the stage and against the opponent
    // the story gives that place.
    const auto found = Roster::Current().BattlePlace(false, GameData::weekID, GameData::songID, GameData::songName);
    if (found) Log::Info(GameData::songName);
    // A song found nowhere becomes week -1, which the range check below turns into the "is in no
    // week" failure.
    const int position = found ? found->week : -1;
    int place = found ? found->position : 0;
    // Reset only after BattlePlace has used it to find the song's place.
    GameData::songID = 0;
    if (position < 0 || static_cast<size_t>(position) >= weeks.size()) {
        CannotPlay("free-play song \"" + GameData::songName + "\" is in no week");
        return;
    }
    week = weeks[static_cast<size_t>(position)];
    if (week.songs.empty()) {
        CannotPlay("week " + std::to_string(position) + " of free-play song \"" + GameData::songName +
                   "\" cannot be played: its record has errors");
        return;
    }
    // A place beyond the week's songs falls back to the first one, which the check above has shown
    // to exist.
    if (place >= static_cast<int>(week.songs.size())) place = 0;
    ReadChart(&week.jsonFilesNormal, static_cast<size_t>(place));
    if (!week.songs.empty()) TakeTracks(week.songs[static_cast<size_t>(place)]);
    // The stage and opponent of the song's place in the story: one on for each switch reached.
    int scene = 0;
    // Counts the switches at or before the song's place, rebuilding without the run state what
    // StoryMode adds up song by song. With switches at 1 and 3, place 2 gives scene 1 and place 3
    // gives scene 2; place 0 stays at scene 0.
    for (int id : week.switchIDs) scene += id >= 0 && id <= place && place > 0;
    PlaceFreePlayCast(scene);
}

// The same scene number indexes stages, opponents and icons, and each list is clamped separately:
// with three stages but two opponents, scene 2 takes the third stage and the second opponent.
void GameManager::PlaceFreePlayCast(int scene) {
    if (const std::string* stage = At(week.backgrounds, scene, "stage"))
        background = Place(*stage, backgroundParent.Get(), "stage");
    player1 = Place(week.player1, player1Parent.Get(), "player");
    if (player1) player1Anim = player1->GetComponent<Animator>();
    PlaceIcon(week.player1Icon, player1IconParent.Get(), 52.6f, player1Icon);
    if (const std::string* opponent = At(week.players2, scene, "opponent")) {
        player2 = Place(*opponent, player2Parent.Get(), "opponent");
        if (player2) player2Anim = player2->GetComponent<Animator>();
    }
    if (const std::string* icon = At(week.players2Icons, scene, "opponent icon"))
        PlaceIcon(*icon, player2IconParent.Get(), -56.4f, player2Icon);
}

void GameManager::StartGame() {
    // A battle whose set-up failed plays nothing: no count-down, no music, no result.
    if (!setUpError.empty()) {
        Log::Error("battle cannot be played: " + setUpError + "; the start control does nothing");
        return;
    }
    gameStarted = true;
    StartRoutine(GetReady());
}

Routine GameManager::GetReady() {
    constexpr double kStep = 0.7;  // scaled seconds between the count-down's steps
    auto picture = [](UiManager::StartPicture step) {
        if (UiManager* u = UiManager::instance.Get()) u->ShowCountDown(step);
    };

    // Each step: its picture (none before the first sound), its sound, a wait.
    using Picture = UiManager::StartPicture;
    constexpr std::pair<Picture, const char*> kSteps[] = {
        {Picture::kNone, "Intro1"}, {Picture::kReady, "Intro2"}, {Picture::kSet, "Intro3"}, {Picture::kGo, "IntroGo"}};
    for (const auto& [shown, sound] : kSteps) {
        if (shown != Picture::kNone) picture(shown);
        PlaySound(sound);
        co_await Seconds{kStep};
    }
    picture(Picture::kNone);
    if (UiManager* u = UiManager::instance.Get()) u->DisplayPrototypeUI(true);
    co_await Seconds{kStep};

    // The spawner's timers and both tracks start in this one frame: note times count from here.
    songStartTime = Time::time;
    static const std::vector<Note> kNoSections;
    if (ArrowController* spawner = ArrowController::instance.Get())
        spawner->SpawnArrowsBySong(rootSong ? rootSong->song.notes : kNoSections);
    if (songInst) songInst->Play();
    if (songVoices) songVoices->Play();
    float length = 0;
    // The instrumental's length decides when the battle ends, even if the voice track is longer.
    // With neither clip the length stays 0 and SongFinished has nothing to wait for.
    if (songInst && songInst->clip) length = static_cast<float>(songInst->clip->length);
    else if (songVoices && songVoices->clip) {
        Log::Warn("battle: the song has no instrumental; its end follows the voice track");
        length = static_cast<float>(songVoices->clip->length);
    } else {
        Log::Warn("battle: the song has no instrumental; it ends at once");
    }
    StartRoutine(SongFinished(length));
}

Routine GameManager::SongFinished(float duration) {
    // The end comes from scaled time and not from the audio source, so the wait stands still
    // whenever scaled time does. Update sees `songEnds` on a later check and calls GameOver.
    co_await Seconds{duration};
    songEnds = true;
    co_await Seconds{0.5};
}

void GameManager::GameOver() {
    if (BannerAdManager::Instance) BannerAdManager::Instance->HideBannerAd();
    // Update comes here on each tick while `songEnds` is set, so SetGameOver has to cope with
    // being started more than once.
    StartRoutine(SetGameOver());
}

void GameManager::StopBattle() {
    if (songInst) songInst->Stop();
    if (songVoices) songVoices->Stop();
    // Also drops a count-down or a pending SongFinished, so neither can start the tracks or set
    // `songEnds` after the battle was stopped.
    StopAllRoutines();
}

bool GameManager::ReadyWatchAgain() {
    const std::optional<Replay>& last = replay::LastRecorded();
    if (!last) return false;
    // Arm receives copies, so the last recording stays available for another viewing. False above
    // means there is nothing to watch and nothing was armed.
    replay::Arm(*last, replay::LastFile());
    return true;
}

bool GameManager::HasNextSong() const { return songID < static_cast<int>(week.songs.size()); }

// With a start at 12.5 and the clock at 15.0 this gives 2.5; the negative start value marks a song
// that has not begun.
double GameManager::SongTime() const { return songStartTime < 0 ? 0 : Time::time - songStartTime; }

void GameManager::ReportBattleOver(std::string_view how) {
    if (battleOver) return;
    // Set before the callback runs, so a listener that leads back here does not cause a second
    // report.
    battleOver = true;
    Log::Info("battle over: " + std::string(how));
    if (onBattleOver) onBattleOver();
}

}  // namespace bd
