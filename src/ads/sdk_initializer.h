#pragma once
// Starts the ad-mediation SDK once per run, in the game's first scene, and raises `sdkInitDone`,
// on which the ad managers and the consent screen wait. Its object survives every scene change.
#include <string>

#include "platform/ad_sdk.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

class SdkInitializer : public Behaviour {
public:
    // The game's app key for the ad-mediation SDK (scene data).
    std::string adMediationAppKey;

    // True once the SDK has been started; never cleared during a run.
    static inline bool sdkInitDone = false;

    // The consent screen calls this when the player agrees: the SDK learns of the consent at
    // once, without waiting for the next start.
    static void ReportConsent();

    void Start() override;

private:
    void InitAdMediation();
};

// Every ad manager's first step: waits for the SDK's start (it suspends at least until the next
// frame), then gives the SDK's events to subscribe to.
//   AdEvents& ev = co_await SdkStarted{};
struct SdkStarted {
    Until started{[] { return SdkInitializer::sdkInitDone; }};
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { started.await_suspend(h); }
    AdEvents& await_resume() const { return AdSdk::Get().events; }
};

}  // namespace bd
