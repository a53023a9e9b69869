/*
 * Once the ad SDK has started, a routine subscribes to the banner events, then loads and displays
 * the banner. The remaining methods hand their calls straight to AdSdk and keep no record of
 * whether the banner is shown.
 */
#include "ads/banner_ad_manager.h"

#include "ads/sdk_initializer.h"
#include "platform/ad_sdk.h"
#include "platform/log.h"

namespace bd {

void BannerAdManager::Awake() {
    duplicate_ = !ClaimSingleInstance(Instance, *this);  // a second one destroys its object, does no more
}

void BannerAdManager::Start() {
    // Keeps a duplicate from subscribing and requesting a second banner.
    if (duplicate_) return;
    StartRoutine(waitThenFireEvents());
}

Routine BannerAdManager::waitThenFireEvents() {
    // Suspends until the SDK has started and yields its events; subscribing before the load means
    // no result can be missed.
    AdEvents& ev = co_await SdkStarted{};
    ev.bannerAdLoaded.Subscribe(*this, [this] { BannerAdLoadedEvent(); });
    ev.bannerAdLoadFailed.Subscribe(*this, [this](const AdError& e) { BannerAdLoadFailedEvent(e); });
    ev.bannerAdClicked.Subscribe(*this, [this] { BannerAdClickedEvent(); });
    ev.bannerAdScreenPresented.Subscribe(*this, [this] { BannerAdScreenPresentedEvent(); });
    ev.bannerAdScreenDismissed.Subscribe(*this, [this] { BannerAdScreenDismissedEvent(); });
    ev.bannerAdLeftApplication.Subscribe(*this, [this] { BannerAdLeftApplicationEvent(); });
    // Only logs: the load below still goes ahead with an empty or one-character ID.
    if (bannerAdID.size() < 2) Log::Error("Banner Ad ID value is Null");
    // Shown at once: the SDK puts the banner on screen when it has loaded.
    LoadBannerAd();
    DisplayBannerAd();
}

void BannerAdManager::LoadBannerAd() { AdSdk::Get().LoadBanner(BannerSize::Smart, BannerPosition::Top, bannerAdID); }

void BannerAdManager::HideBannerAd() { AdSdk::Get().HideBanner(); }

void BannerAdManager::DisplayBannerAd() { AdSdk::Get().DisplayBanner(); }

void BannerAdManager::DestroyBannerAd() { AdSdk::Get().DestroyBanner(); }

}  // namespace bd
