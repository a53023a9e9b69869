#pragma once
// The banner at the top of the screen: loaded and shown once the ad SDK has been started, then
// hidden and shown again by the game and by the full-screen ad managers.
#include <string>

#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

struct AdError;

class BannerAdManager : public Behaviour {
public:
    // The live banner manager, or empty.
    static inline Ref<BannerAdManager> Instance;

    void LoadBannerAd();
    void HideBannerAd();
    void DisplayBannerAd();
    void DestroyBannerAd();

    void Awake() override;
    void Start() override;

private:
    Routine waitThenFireEvents();

    void BannerAdLoadedEvent() {}
    void BannerAdLoadFailedEvent(const AdError&) {}
    void BannerAdClickedEvent() {}
    void BannerAdScreenPresentedEvent() {}
    void BannerAdScreenDismissedEvent() {}
    void BannerAdLeftApplicationEvent() {}

    std::string bannerAdID = "DefaultBanner";
    bool duplicate_ = false;
};

}  // namespace bd
