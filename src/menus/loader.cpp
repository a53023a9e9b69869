// The menu controller's creation and first display, and the main page's buttons.
#include "menus/loader.h"
#include "menus/progress_notice.h"

#include "data/game_data.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "menus/menu_calls.h"
#include "ads/interstitial_ad_manager.h"
#include "audio/audio_manager.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {

namespace menus {

const Week* WeekRecord(std::string_view recordName) {
    for (const RosterWeek& w : Roster::Current().Weeks())
        if (w.recordName == recordName) return w.week ? &*w.week : nullptr;
    return nullptr;
}

void PlayMenuMusic() {
    AudioManager* audio = AudioManager::instance.Get();
    if (audio && !audio->Playing(roster::kMenuMusic)) audio->Play(roster::kMenuMusic);
}

void StopMenuMusic() { StopSound(roster::kMenuMusic); }

}  // namespace menus

std::string SongTitle(const std::string& song) {
    std::string out;
    bool start = true;
    for (char ch : song) {
        if (ch == '-') {
            out += ' ';
            start = true;
            continue;
        }
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        start = false;
    }
    return out;
}

std::string PlayWhatText() {
    static constexpr const char* kNames[] = {"Easy", "Normal", "Hard"};
    auto difficulty = [](std::string_view d) -> std::string {
        if (d == kEasy) return "Easy";
        if (d == kHard) return "Hard";
        return "Normal";
    };
    const bool nothingYet =
        GameData::gameMode.empty() || (GameData::gameMode == kFreePlay && GameData::songName.empty());
    if (nothingYet) {
        const int d = Loader::difficultyID >= 0 && Loader::difficultyID < 3 ? Loader::difficultyID : 1;
        return std::string("Tutorial, song 1 \xc2\xb7 ") + kNames[d];
    }
    if (GameData::gameMode == kFreePlay) return SongTitle(GameData::songName) + " \xc2\xb7 " + difficulty(GameData::gameDiffucltie);
    const std::string week = GameData::weekID == 0 ? std::string("Tutorial") : "Week " + std::to_string(GameData::weekID);
    return week + ", song " + std::to_string(GameData::songID + 1) + " \xc2\xb7 " + difficulty(GameData::gameDiffucltie);
}

std::string HighScoreText(std::int32_t best) {
    return best < 1 ? std::string("high score: 00000") : "high score: " + std::to_string(best);
}

void Loader::Awake() {
    // A menu controller whose scene is gone reads as empty, so each new menu gets a working one.
    duplicate_ = !ClaimSingleInstance(instance, *this);  // a second one destroys its object, does no more
}

void Loader::Start() {
    if (duplicate_) return;
    // The story page always opens on week 0.
    GameData::weekID = 0;
    // No battle's tracks are needed on the menu: their decoded sound goes.
    if (AudioManager* audio = AudioManager::instance.Get()) audio->ReleaseTracksBut({});
    // Back from a battle (or straight from the title, still playing): the menu has its music.
    menus::PlayMenuMusic();
    Store& store = Store::Instance();
    if (coins) coins->text = std::to_string(store.GetInt(progress::kCoins));
    WriteBestScore(0);
    // Back from a battle that could not be played: say why once, rather than nothing at all.
    if (!GameData::battleError.empty()) {
        if (messageText) messageText->text = "That battle could not be played:\n" + GameData::battleError;
        if (messagePanel) messagePanel->SetActive(true);
        GameData::battleError.clear();
    }
    TellIfProgressIsNotKept();
}

void Loader::Update() {
    if (duplicate_) return;
    // A problem found while the menu shows (a browser refusing its storage at a write).
    TellIfProgressIsNotKept();
}

void Loader::TellIfProgressIsNotKept() {
    // Progress that cannot be kept is said once in the run, so the player is not surprised by
    // an empty save next time.
    const std::optional<std::string> message = menus::UntoldNotKeptMessage(Store::Instance());
    if (!message) return;
    if (messageText) {
        const bool showing = messagePanel && messagePanel->ActiveSelf();
        messageText->text = showing && !messageText->text.empty() ? messageText->text + "\n\n" + *message : *message;
    }
    if (messagePanel) messagePanel->SetActive(true);
}

void Loader::WriteBestScore(int week) {
    if (!titlesHolder || week < 0 || static_cast<size_t>(week) >= titlesHolder->ChildCount()) return;
    GameObject* entry = titlesHolder->Child(static_cast<size_t>(week));
    GameObject* scoreObject = entry && entry->ChildCount() > 1 ? entry->Child(1) : nullptr;
    Text* text = scoreObject ? scoreObject->GetComponent<Text>() : nullptr;
    if (!text) return;
    text->text = HighScoreText(Store::Instance().GetInt(progress::WeekScoreKey(week)));
}

void Loader::Prototype() {
    // Play loads the battle the run state names. At the start of a run it names none (no mode
    // yet, or the free-play page opened with no song chosen), which would end in a battle that
    // cannot be set up: then it plays the first week from its first song, at the selected
    // difficulty.
    if (GameData::gameMode.empty() || (GameData::gameMode == kFreePlay && GameData::songName.empty())) {
        Log::Info("play: nothing chosen yet in this run: week 0 from its first song");
        GameData::gameMode = std::string(kStoryMode);
        GameData::weekID = 0;
        GameData::songID = 0;
        GameData::AdsWatched = false;
        const std::string_view difficulties[] = {kEasy, kNormal, kHard};
        GameData::gameDiffucltie = std::string(difficulties[difficultyID >= 0 && difficultyID < 3 ? difficultyID : 1]);
    }
    // Back from a story song left through the pause panel, the run state may name a song the
    // week shown now does not have: as for a week's start, it then plays from its first song.
    if (GameData::gameMode == kStoryMode) StartAtASongTheWeekHas();
    StartRoutine(LoadPrototype());
}

void Loader::StoryModeClicked() {
    ShowInterstitial();
    PlaySound("Confirm-Menu");
    StartRoutine(ShowPageAfter(storyModePanel, false));
}

void Loader::FreePlayClicked() {
    ShowInterstitial();
    PlaySound("Confirm-Menu");
    StartRoutine(ShowPageAfter(freePlayPanel, true));
}

Routine Loader::ShowPageAfter(Ref<GameObject> page, bool freePlay) {
    co_await Seconds{0.15};
    if (contentPanel) contentPanel->SetActive(false);
    if (page) page->SetActive(true);
    if (freePlay) {
        GameData::gameMode = std::string(kFreePlay);
        SetFreePlayPanel();
    }
}

void Loader::BackToMenu() {
    PlaySound("Cancel-Menu");
    ShowInterstitial();
    if (storyModePanel) storyModePanel->SetActive(false);
    if (freePlayPanel) freePlayPanel->SetActive(false);
    if (contentPanel) contentPanel->SetActive(true);
}

void Loader::Close(GameObject& panel) { panel.SetActive(false); }

}  // namespace bd
