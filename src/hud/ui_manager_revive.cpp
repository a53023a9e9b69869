// Out of health: the battle freezes behind a panel that counts down five real seconds to a rewarded
// video. A video that pays revives the player with full health; otherwise, or when the player uses
// the panel's give-up control, the battle is lost and the result follows.
#include <string>

#include "ads/rewarded_video_ad_manager.h"
#include "hud/battle_link.h"
#include "hud/ui_manager.h"
#include "platform/freeze.h"
#include "platform/log.h"

namespace bd {

void UiManager::OutOfHealth() {
    DisplayPrototypeUI(false);
    outOfHealthBool = true;
    // Enter does not give up while the video may still come.
    if (noVideoText) noVideoText->text.clear();
    if (giveUpButton) giveUpButton->actions.clear();
    if (outOfHealthPanel) outOfHealthPanel->SetActive(true);
    countDown_ = StartRoutine(CountDown());
}

Routine UiManager::CountDown() {
    // Real time: the count-down freezes scaled time itself.
    Freeze::Hold(FreezeHolder::Revive);
    for (int counter = 5; counter >= 1; --counter) {
        Log::Info(std::to_string(counter));
        if (outOfHealthText) outOfHealthText->text = "Video start in .. " + std::to_string(counter);
        co_await RealSeconds{1};
    }
    RewardedVideoAdManager* ads = RewardedVideoAdManager::Instance.Get();
    if (!ads) Log::Warn("revive: there is no rewarded-video manager");
    const bool asked = ads && ads->ShowRewardedVideoAd([self = Ref<UiManager>(this)](bool finished) {
        if (self) self->WatchReward(finished);
    });
    if (asked) co_return;
    // No video: no answer will come. The panel says so, and its give-up control is the way on,
    // from the keyboard too.
    Log::Info("revive: no video can be shown; give up to go on");
    if (noVideoText) noVideoText->text = "No video available. Give up to go on.";
    if (giveUpButton) giveUpButton->actions = {"submit"};
}

void UiManager::WatchReward(bool finished) {
    Log::Info("Rewarded");
    // An answer that arrives after the player gave up must not bring a lost battle back.
    if (lose) {
        Log::Info("revive: the battle was given up before the video answered");
        return;
    }
    if (outOfHealthPanel) outOfHealthPanel->SetActive(false);
    if (!finished) {
        GameOver();
        return;
    }
    StopRoutine(countDown_);  // a revive ends the count-down, however it came
    ++revives;
    if (scoreBar) scoreBar->SetValue(0);
    outOfHealthBool = false;
    DisplayPrototypeUI(true);
    Freeze::Release(FreezeHolder::Revive);
}

void UiManager::GameOver() {
    Log::Info("Game over from ui");
    StopRoutine(countDown_);
    if (outOfHealthPanel) outOfHealthPanel->SetActive(false);
    if (BattleLink* battle = BattleLink::current.Get()) battle->GameOver();
    lose = true;
    // The result routine's waits run once nothing else holds the game.
    Freeze::Release(FreezeHolder::Revive);
}

}  // namespace bd
