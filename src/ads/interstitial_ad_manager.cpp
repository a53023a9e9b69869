/*
 * Holds one live interstitial manager and ties it to the ad SDK's events. Activation starts a
 * routine that suspends until the SDK has started, subscribes the handlers and then requests an
 * ad, so the handlers are in place before that load can report. The free function reaches the live
 * manager to show an ad; the show-succeeded and closed events then freeze and resume the game.
 */
#include "ads/interstitial_ad_manager.h"

#include "ads/full_screen.h"
#include "ads/sdk_initializer.h"
#include "platform/ad_sdk.h"
#include "platform/log.h"

namespace bd {

void InterstitialAdManager::Awake() {
    duplicate_ = !ClaimSingleInstance(Instance, *this);  // a second one destroys its object, does no more
}

void InterstitialAdManager::OnEnable() {
    if (duplicate_) return;
    // Every activation subscribes again: the handlers then run once per subscription, to the
    // same end state.
    StartRoutine(waitThenFireEvents());
}

Routine InterstitialAdManager::waitThenFireEvents() {
    AdEvents& ev = co_await SdkStarted{};
    ev.interstitialAdReady.Subscribe(*this, [this] { InterstitialAdReadyEvent(); });
    ev.interstitialAdLoadFailed.Subscribe(*this, [this](const AdError& e) { InterstitialAdLoadFailedEvent(e); });
    ev.interstitialAdShowSucceeded.Subscribe(*this, [this] { InterstitialAdShowSucceededEvent(); });
    ev.interstitialAdShowFailed.Subscribe(*this, [this](const AdError& e) { InterstitialAdShowFailedEvent(e); });
    ev.interstitialAdClicked.Subscribe(*this, [this] { InterstitialAdClickedEvent(); });
    ev.interstitialAdOpened.Subscribe(*this, [this] { InterstitialAdOpenedEvent(); });
    ev.interstitialAdClosed.Subscribe(*this, [this] { InterstitialAdClosedEvent(); });
    // An ID of fewer than two characters is only logged; the load still goes ahead, as it takes no
    // ID.
    if (InterstitialAdID.size() < 2) Log::Error("Interstitial Ad ID value is Null");
    LoadInterstitial();
}

void InterstitialAdManager::LoadInterstitial() { AdSdk::Get().LoadInterstitial(); }

void InterstitialAdManager::ShowInterstitial() {
    AdSdk& sdk = AdSdk::Get();
    if (sdk.IsInterstitialReady()) sdk.ShowInterstitial(InterstitialAdID);
    // Runs whether or not an ad was shown: the load-failed handler is empty, so a later show
    // request is what asks again.
    LoadInterstitial();
}

void InterstitialAdManager::InterstitialAdShowSucceededEvent() { ads::FreezeForFullScreenAd(); }

void InterstitialAdManager::InterstitialAdClosedEvent() { ads::ResumeAfterFullScreenAd(); }

void ShowInterstitial() {
    if (InterstitialAdManager* ads = InterstitialAdManager::Instance.Get()) ads->ShowInterstitial();
}

}  // namespace bd
