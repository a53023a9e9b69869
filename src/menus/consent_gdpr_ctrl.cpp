/*
 * Start and the agree button lead into the same wait, which polls the ad SDK's flag and then hides
 * the owner. Start enters it only when consent is already on record; otherwise the button must.
 */
#include "menus/consent_gdpr_ctrl.h"

#include "ads/sdk_initializer.h"
#include "audio/audio_manager.h"
#include "menus/consent_common.h"

namespace bd {

void GDPRctrl::Awake() {
    if (GDPR_panel) GDPR_panel->SetActive(!consent::Agreed());
}

void GDPRctrl::Start() {
    if (consent::Agreed()) StartRoutine(waitTillSDKInit());
}

void GDPRctrl::AgreeToGDPR() {
    PlaySound("Confirm-Menu");
    consent::RecordAgreement();
    StartRoutine(waitTillSDKInit());
}

void GDPRctrl::OpenPrivacyPolicy() { consent::OpenPrivacyPolicy(privacy_policy_link); }

Routine GDPRctrl::waitTillSDKInit() {
    co_await Until{[] { return SdkInitializer::sdkInitDone; }};
    Owner()->SetActive(false);
}

}  // namespace bd
