/*
 * Brackets a full-screen ad with two mirrored calls, each looking up the banner manager afresh,
 * since it may have gone in between.
 */
#include "ads/full_screen.h"

#include "ads/banner_ad_manager.h"
#include "platform/freeze.h"

namespace bd::ads {

void FreezeForFullScreenAd() {
    if (BannerAdManager* banner = BannerAdManager::Instance.Get()) banner->HideBannerAd();
    Freeze::Hold(FreezeHolder::Ad);
}

void ResumeAfterFullScreenAd() {
    Freeze::Release(FreezeHolder::Ad);
    if (BannerAdManager* banner = BannerAdManager::Instance.Get()) banner->DisplayBannerAd();
}

}  // namespace bd::ads
