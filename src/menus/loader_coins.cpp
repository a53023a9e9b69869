// Rewarded videos in the menu: 1000 coins from the out-of-coins panel, and one play of a locked
// week without buying it.
#include <algorithm>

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

// Asks for a video; the answer reaches the live menu controller only. False when no video can
// be shown (no answer will come).
bool ShowVideo(void (Loader::*answer)(bool)) {
    RewardedVideoAdManager* ads = RewardedVideoAdManager::Instance.Get();
    if (!ads) {
        Log::Warn("menu: there is no rewarded-video manager");
        return false;
    }
    return ads->ShowRewardedVideoAd([answer](bool finished) {
        if (Loader* loader = Loader::instance.Get()) (loader->*answer)(finished);
    });
}

}  // namespace

void Loader::WatchAds() {
    if (outOfCoinsPanel) outOfCoinsPanel->SetActive(false);
    if (!ShowVideo(&Loader::GetCoinsByWatchAd)) SayNoVideo();
}

void Loader::SayNoVideo() {
    // Rather than a button that does nothing: the player learns why and can try again later.
    Log::Info("menu: no video can be shown");
    if (messageText) messageText->text = std::string(kNoVideoMessage);
    if (messagePanel) messagePanel->SetActive(true);
}

void Loader::GetCoinsByWatchAd(bool finished) {
    if (!finished) return;
    // The count-up's first step runs now and reads the balance from before the payment.
    CountCoins(AnimateText2());
    progress::AddCoins(Store::Instance(), kCoinsForAVideo);
}

Routine Loader::AnimateText2() {
    const std::int32_t coinsWallet = Store::Instance().GetInt(progress::kCoins);
    for (int i = 0; i <= kCoinsForAVideo; ++i) {
        i += Random::Range(0, 20);
        // Never past the payment: the count rises to the new balance and stops there.
        if (coins) coins->text = std::to_string(static_cast<std::int64_t>(coinsWallet) + std::min(i, kCoinsForAVideo));
        co_await NextFrame{};
    }
    // A purchase since may have changed the balance: the count ends on what is stored.
    ShowStoredCoins();
}

void Loader::WatchRewardAd() {
    PlaySound("Cancel-Menu");
    if (!ShowVideo(&Loader::TryOneTime)) SayNoVideo();
}

void Loader::TryOneTime(bool finished) {
    if (finished) StartStroyMode(true);
}

void Loader::TestReward() { ShowVideo(&Loader::TestRewardCallBack); }

void Loader::TestRewardCallBack(bool) {}

}  // namespace bd
