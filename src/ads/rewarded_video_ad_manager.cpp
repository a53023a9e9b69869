#include "ads/rewarded_video_ad_manager.h"

#include "ads/full_screen.h"
#include "ads/sdk_initializer.h"
#include "platform/ad_sdk.h"
#include "platform/log.h"

namespace bd {

void RewardedVideoAdManager::Awake() {
    duplicate_ = !ClaimSingleInstance(Instance, *this);  // a second one destroys its object, does no more
}

void RewardedVideoAdManager::Start() {
    if (duplicate_) return;
    StartRoutine(waitThenFireEvents());
}

Routine RewardedVideoAdManager::waitThenFireEvents() {
    AdEvents& ev = co_await SdkStarted{};
    ev.rewardedVideoAdOpened.Subscribe(*this, [this] { RewardedVideoAdOpenedEvent(); });
    ev.rewardedVideoAdClicked.Subscribe(*this, [this](const AdPlacement& p) { RewardedVideoAdClickedEvent(p); });
    ev.rewardedVideoAdClosed.Subscribe(*this, [this] { RewardedVideoAdClosedEvent(); });
    ev.rewardedVideoAvailabilityChanged.Subscribe(*this, [this](bool a) { RewardedVideoAvailabilityChangedEvent(a); });
    ev.rewardedVideoAdStarted.Subscribe(*this, [this] { RewardedVideoAdStartedEvent(); });
    ev.rewardedVideoAdEnded.Subscribe(*this, [this] { RewardedVideoAdEndedEvent(); });
    ev.rewardedVideoAdRewarded.Subscribe(*this, [this](const AdPlacement& p) { RewardedVideoAdRewardedEvent(p); });
    ev.rewardedVideoAdShowFailed.Subscribe(*this, [this](const AdError& e) { RewardedVideoAdShowFailedEvent(e); });
    if (rewardedVideoAdID.size() < 2) Log::Error("Rewarded Ad Id value is null");
}

bool RewardedVideoAdManager::ShowRewardedVideoAd(rewardedCallBack callBack) {
    AdSdk& sdk = AdSdk::Get();
    if (!sdk.IsRewardedVideoAvailable()) return false;
    // A wait still open from an earlier show would take this video's reward as its own: it
    // ends here without an answer.
    if (IsRunning(waiting_)) {
        Log::Warn("rewarded video: an earlier show got no answer before this one");
        StopRoutine(waiting_);
    }
    rewardedFinished = false;
    rewardedFailed = false;
    rewardedClosed = false;
    sdk.ShowRewardedVideo(rewardedVideoAdID);
    waiting_ = StartRoutine(waitTillRewardedAdFinished(std::move(callBack)));
    return true;
}

Routine RewardedVideoAdManager::waitTillRewardedAdFinished(rewardedCallBack callBack) {
    // The answer waits until the video has left the screen, so that whatever the caller does with
    // it (a revive, a coin count-up) happens in front of the player. Events come in whole frames:
    // a reward raised in the same frame as the close is seen.
    co_await Until{[this] { return rewardedFailed || rewardedClosed; }};
    waiting_ = {};
    if (callBack) callBack(rewardedFinished);
}

void RewardedVideoAdManager::RewardedVideoAdOpenedEvent() { ads::FreezeForFullScreenAd(); }

void RewardedVideoAdManager::RewardedVideoAdClosedEvent() {
    ads::ResumeAfterFullScreenAd();
    rewardedClosed = true;
}

void RewardedVideoAdManager::RewardedVideoAdRewardedEvent(const AdPlacement&) { rewardedFinished = true; }

void RewardedVideoAdManager::RewardedVideoAdShowFailedEvent(const AdError& error) {
    Log::Info("rewarded video: show failed: " + error.description);
    rewardedFailed = true;
}

}  // namespace bd
