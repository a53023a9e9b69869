#pragma once
// The consent part alone, for a panel inside another scene: shows the panel until the player
// has agreed once, offers the privacy policy and, once consent is on record and the ad SDK is
// started, hides its own object; the scene stays. It starts no push SDK and loads no scene.
#include <string>

#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

class GDPRctrl : public Behaviour {
public:
    Ref<GameObject> GDPR_panel;
    std::string privacy_policy_link;
    std::string nextScene_name;  // scene data that nothing reads

    void Awake() override;
    void Start() override;

    // Plays "Confirm-Menu" and records the consent; the panel stays until the wait hides this
    // controller's object (the panel is hidden with it when it sits below it).
    void AgreeToGDPR();
    void OpenPrivacyPolicy();

private:
    Routine waitTillSDKInit();
};

}  // namespace bd
