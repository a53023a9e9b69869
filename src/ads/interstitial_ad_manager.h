#pragma once
// Full-screen ads at menu and battle transitions. The manager waits for the ad SDK and subscribes
// each time its object becomes active, and keeps one interstitial loading or ready.
#include <string>

#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

struct AdError;

class InterstitialAdManager : public Behaviour {
public:
    // The live interstitial manager, or empty.
    static inline Ref<InterstitialAdManager> Instance;

    void LoadInterstitial();
    // Shows an interstitial if one is ready, then asks for the next; returns at once either way.
    void ShowInterstitial();

    void Awake() override;
    void OnEnable() override;

private:
    Routine waitThenFireEvents();

    void InterstitialAdReadyEvent() {}
    void InterstitialAdLoadFailedEvent(const AdError&) {}
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const AdError&) {}
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}  // the game freezes on show-succeeded, not here
    void InterstitialAdClosedEvent();

    std::string InterstitialAdID = "DefaultInterstitial";
    bool duplicate_ = false;
};

// Shows an interstitial through the live manager; nothing when there is none (a scene without ads).
void ShowInterstitial();

}  // namespace bd
