#pragma once
// The consent screen of the game's first scene: starts the push-notification SDK, shows the
// consent panel until the player has agreed once, offers the privacy policy, and once consent
// is on record and the ad SDK is started, loads the title scene "Splash" at once.
#include <string>

#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

class GDPR : public Behaviour {
public:
    std::string pushServiceAppID;     // the game's app id for the push-notification SDK
    Ref<GameObject> GDPR_panel;       // the consent panel with its agree and privacy buttons
    std::string privacy_policy_link;  // the privacy policy's address

    // Shows the panel unless the player agreed on an earlier run.
    void Awake() override;
    // Starts the push SDK; a player who agreed before goes straight on to the wait.
    void Start() override;

    // The agree button: records the consent before the panel hides and the wait begins, so a
    // run stopped during the wait still counts as agreed.
    void AgreeToGDPR();
    // The privacy-policy button.
    void OpenPrivacyPolicy();

private:
    Routine waitTillSDKInit();
    bool waiting_ = false;
};

}  // namespace bd
