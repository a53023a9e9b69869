#include "ads/full_screen.h"

#include "ads/banner_ad_manager.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace bd::ads {

void FreezeForFullScreenAd() {
    if (BannerAdManager* banner = BannerAdManager::Instance.Get()) banner->HideBannerAd();
    Time::timeScale = 0;
    Audio::SetPause(true);
}

void ResumeAfterFullScreenAd() {
    Time::timeScale = 1;
    Audio::SetPause(false);
    if (BannerAdManager* banner = BannerAdManager::Instance.Get()) banner->DisplayBannerAd();
}

}  // namespace bd::ads
