// Rewarded videos in the menu: 1000 coins from the out-of-coins panel, and one play of a locked
// week without buying it.
#include "ads/rewarded_video_ad_manager.h"
#include "data/game_data.h"
#include "data/progress_keys.h"
#include "menus/loader.h"
#include "menus/menu_calls.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"

namespace bd {

namespace {

constexpr std::int32_t kCoinsForAVideo = 1000;

// Asks for a video; the answer reaches the live menu controller only.
void ShowVideo(void (Loader::*answer)(bool)) {
    RewardedVideoAdManager* ads = RewardedVideoAdManager::Instance.Get();
    if (!ads) {
        Log::Warn("menu: there is no rewarded-video manager");
        return;
    }
    ads->ShowRewardedVideoAd([answer](bool finished) {
        if (Loader* loader = Loader::instance.Get()) (loader->*answer)(finished);
    });
}

}  // namespace

void Loader::WatchAds() {
    if (outOfCoinsPanel) outOfCoinsPanel->SetActive(false);
    ShowVideo(&Loader::GetCoinsByWatchAd);
}

void Loader::GetCoinsByWatchAd(bool finished) {
    if (!finished) return;
    // The count-up's first step runs now and reads the balance from before the payment.
    StartRoutine(AnimateText2());
    progress::AddCoins(Store::Instance(), kCoinsForAVideo);
}

Routine Loader::AnimateText2() {
    const std::int32_t coinsWallet = Store::Instance().GetInt(progress::kCoins);
    for (int i = 0; i <= kCoinsForAVideo; ++i) {
        i += Random::Range(0, 20);
        if (coins) coins->text = std::to_string(static_cast<std::int64_t>(coinsWallet) + i);
        co_await NextFrame{};
    }
}

void Loader::WatchRewardAd() {
    menus::PlaySound("Cancel-Menu");
    ShowVideo(&Loader::TryOneTime);
}

void Loader::TryOneTime(bool finished) {
    if (finished) StartStroyMode(true);
}

void Loader::TestReward() { ShowVideo(&Loader::TestRewardCallBack); }

void Loader::TestRewardCallBack(bool) {}

}  // namespace bd
