#include "ads/sdk_initializer.h"

#include "data/progress_keys.h"
#include "platform/ad_sdk.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {

namespace {

// The consent the player gave on the consent screen, in this run or an earlier one.
bool StoredConsent() { return Store::Instance().GetInt(progress::kConsent) == 1; }

}  // namespace

void SdkInitializer::Start() {
    InitAdMediation();
    DontDestroyOnLoad(*Owner());
}

void SdkInitializer::InitAdMediation() {
    AdSdk& sdk = AdSdk::Get();
    // One unit per call, rewarded video first: each unit starts on its own.
    sdk.Init(adMediationAppKey, {AdUnit::RewardedVideo});
    sdk.Init(adMediationAppKey, {AdUnit::Interstitial});
    sdk.Init(adMediationAppKey, {AdUnit::Banner});
    sdk.ValidateIntegration();
    // Only a consent the player actually gave is reported; ReportConsent() tells the SDK when
    // the player agrees later in this run.
    sdk.SetConsent(StoredConsent());
    sdkInitDone = true;
}

void SdkInitializer::ReportConsent() {
    Log::Info("ad consent reported");
    AdSdk::Get().SetConsent(true);
}

}  // namespace bd
