// The result routine: winds the battle down, shows the result panel with the counts, the score and
// the coins, stores the best score and the coins, and lays the panel out as won or lost. A story
// song won that is not the week's last moves the run state's song number on; the week's last song
// won opens the next week.
#include <string>

#include "ads/interstitial_ad_manager.h"
#include "battle/arrow_controller.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "data/progress_keys.h"
#include "hud/battle_result.h"
#include "hud/ui_manager.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {

namespace {

void Show(const Ref<GameObject>& part) {
    if (part) part->SetActive(true);
}

void Write(const Ref<Text>& widget, std::string text) {
    if (widget) widget->text = std::move(text);
}

}  // namespace

Routine GameManager::SetGameOver() {
    if (!resultEnabled) co_return;
    resultEnabled = false;
    // Nothing was played: nothing is shown, paid or stored.
    if (!setUpError.empty()) co_return;
    // Given up: the playing HUD went with the health, and the arrows still on their way go now.
    if (UiManager* ui = UiManager::instance.Get(); ui && ui->controlsHolder && !ui->controlsHolder->ActiveSelf())
        if (ArrowController* spawner = ArrowController::instance.Get()) spawner->HidePlayField();
    co_await Seconds{0.5};

    // The battle is over for the player: no further arrows, no music, no controls.
    if (ArrowController* spawner = ArrowController::instance.Get()) {
        spawner->StopAllRoutines();
        spawner->HidePlayField();  // the arrows left go with the HUD
    }
    if (songInst) songInst->Stop();
    if (songVoices) songVoices->Stop();
    UiManager* ui = UiManager::instance.Get();
    if (ui) {
        if (ui->controlsHolder) ui->controlsHolder->SetActive(false);
        if (ui->scoreBarHolder) ui->scoreBarHolder->SetActive(false);
    }
    if (InterstitialAdManager* ads = InterstitialAdManager::Instance.Get()) ads->ShowInterstitial();
    co_await Seconds{0.5};

    ui = UiManager::instance.Get();
    if (ui) {
        Show(ui->gameOverPanel);
        Write(ui->sick, std::to_string(GameData::sick));
        Write(ui->good, std::to_string(GameData::good));
        Write(ui->combo, std::to_string(GameData::combo));
        Write(ui->bad, std::to_string(GameData::bad));
        Write(ui->miss, std::to_string(GameData::miss));
    }

    Store& store = Store::Instance();
    const auto songs = static_cast<std::int32_t>(week.songs.size());
    GameData::score = result::Score({GameData::sick, GameData::good, GameData::combo, GameData::bad, GameData::miss});
    if (GameData::gameMode == kFreePlay) {
        const int id = GameData::songID;
        if (id >= 0 && id < songs)
            progress::RecordBestScore(store, progress::SongScoreKey(week.songs[static_cast<size_t>(id)]), GameData::score);
        else
            Log::Error("result: the week has no song " + std::to_string(id) + " to keep a best score for");
    } else {
        const result::StoryScore story = result::Story(GameData::score, GameData::weekScore, GameData::songID, songs);
        GameData::score = story.shown;
        GameData::weekScore = story.weekScore;
        progress::RecordBestScore(store, progress::WeekScoreKey(week.weekID), GameData::score);
    }
    if (ui) Write(ui->score, "Score: " + std::to_string(GameData::score));

    const std::int32_t reward = result::Reward(GameData::score, result::DrawRewardDivisor());
    if (ui) Write(ui->coins, std::to_string(reward));
    progress::AddCoins(store, reward);
    GameData::coins = reward;  // what this battle paid, for reports (the claim adds to it)
    Log::Info("week score: " + std::to_string(GameData::weekScore));
    Log::Info("week score: " + std::to_string(GameData::score));

    const bool lost = ui && ui->outOfHealthBool;
    if (ui) {
        if (lost) {
            Show(ui->toHome);
            Show(ui->youLose);
            Show(ui->tryAgain);
        } else {
            Show(ui->youWin);
            Show(ui->radial);
        }
    }
    if (!lost) {
        if (GameData::gameMode == kStoryMode && songID < songs - 1) {
            GameData::songID = songID + 1;
            if (ui) ui->resultAdvancedSong = true;
            if (ui) Show(ui->toNextSong);
        } else {
            if (ui) {
                Show(ui->toHome);
                Write(ui->gameOverText, "You Win !");
            }
            if (GameData::gameMode == kStoryMode && !GameData::AdsWatched)
                progress::UnlockWeek(store, GameData::weekID + 1);
        }
    }
    if (ui) ui->ArrangeResultButtons();
    result = lost ? "lost" : "won";

    gameStarted = false;
    songEnds = false;
    ReportBattleOver(lost ? "lost: the result panel shows" : "won: the result panel shows");
}

}  // namespace bd
