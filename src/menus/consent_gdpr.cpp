#include "menus/consent_gdpr.h"

#include "ads/sdk_initializer.h"
#include "menus/consent_common.h"
#include "platform/log.h"
#include "platform/push_sdk.h"
#include "platform/scene.h"

namespace bd {

void GDPR::Awake() {
    if (GDPR_panel) GDPR_panel->SetActive(!consent::Agreed());
}

void GDPR::Start() {
    PushSdk::Get().Initialize(pushServiceAppID);  // whatever it answers is not used
    if (consent::Agreed()) StartRoutine(waitTillSDKInit());
}

void GDPR::AgreeToGDPR() {
    Log::Info("Agreed");
    consent::RecordAgreement();
    if (GDPR_panel) GDPR_panel->SetActive(false);
    StartRoutine(waitTillSDKInit());
}

void GDPR::OpenPrivacyPolicy() { consent::OpenPrivacyPolicy(privacy_policy_link); }

Routine GDPR::waitTillSDKInit() {
    // One wait is enough: a second agree (a double tap) changes nothing.
    if (waiting_) co_return;
    waiting_ = true;
    co_await Until{[] { return SdkInitializer::sdkInitDone; }};
    SceneManager::LoadScene("Splash");
}

}  // namespace bd
