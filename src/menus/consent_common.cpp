#include "menus/consent_common.h"

#include "ads/sdk_initializer.h"
#include "audio/audio_manager.h"
#include "data/progress_keys.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace bd::consent {

bool Agreed() { return Store::Instance().GetInt(progress::kConsent) == 1; }

void RecordAgreement() {
    Store::Instance().SetInt(progress::kConsent, 1);
    // The ad SDK was told the stored answer when it started; the player has now agreed.
    SdkInitializer::ReportConsent();
}

size_t Characters(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xc0) != 0x80;  // continuation bytes are not characters
    return n;
}

void OpenPrivacyPolicy(std::string_view link) {
    if (Characters(link) <= 4) return;
    PlaySound("Confirm-Menu");
    Engine::Get().OpenURL(link);
}

}  // namespace bd::consent
