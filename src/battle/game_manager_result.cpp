// The result routine: winds the battle down, shows the result panel with the counts, the score and
// the coins, and lays the panel out as won or lost. What the result changes in the run state and
// the saved progress is RecordResult's (data/battle_result.h).
#include <memory>
#include <string>

#include "ads/interstitial_ad_manager.h"
#include "battle/arrow_controller.h"
#include "battle/battle_replay.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "data/battle_result.h"
#include "hud/ui_manager.h"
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
    replay::ResultBegins();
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
    ShowInterstitial();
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

    const bool lost = ui && ui->outOfHealthBool;
    // A replay pays nothing and keeps nothing: its result goes to a store that lives for this call.
    std::unique_ptr<Store> scratch = replay::Playing() ? Store::OpenInMemory() : nullptr;
    const RecordedResult recorded = RecordResult(scratch ? *scratch : Store::Instance(), week, songID, lost);
    if (ui) {
        Write(ui->score, "Score: " + std::to_string(recorded.score));
        Write(ui->coins, std::to_string(recorded.reward));
        if (lost) {
            Show(ui->toHome);
            Show(ui->youLose);
            Show(ui->tryAgain);
        } else {
            Show(ui->youWin);
            Show(ui->radial);
        }
        if (recorded.nextSong) {
            ui->resultAdvancedSong = true;
            Show(ui->toNextSong);
        } else if (!lost) {
            Show(ui->toHome);
            Write(ui->gameOverText, "You Win !");
            // The won banner above says it already: the line under it would say it twice.
            if (Text* line = ui->gameOverText.Get()) line->enabled = false;
        }
    }
    result = lost ? "lost" : "won";
    const bool playedBack = replay::Playing();
    replay::BattleOver(result, ui ? ui->revives : 0);
    if (ui) {
        ReplayOutcome timing = replay::Live();
        const double length = songInst && songInst->clip ? songInst->clip->length : 0;
        ui->ShowTiming(timing, length);
        if (ui->watchAgain) ui->watchAgain->SetActive(replay::LastRecorded().has_value());
        ui->ShowReplayBadge(playedBack);
        ui->ArrangeResultButtons();
    }

    gameStarted = false;
    songEnds = false;
    ReportBattleOver(lost ? "lost: the result panel shows" : "won: the result panel shows");
}

}  // namespace bd
