#pragma once
// What the two consent controllers share: whether the player has agreed (the saved "GDPRSET"),
// recording an agreement, and opening the privacy policy.
#include <string_view>

namespace bd::consent {

// "GDPRSET" holds 1: the player agreed, in this run or an earlier one.
bool Agreed();
// Stores 1 under "GDPRSET" (synced before it returns) and tells the ad SDK at once.
void RecordAgreement();
// Plays "Confirm-Menu" and opens `link` in the system browser, when it has more than 4
// characters; a shorter one does nothing at all.
void OpenPrivacyPolicy(std::string_view link);
// Characters (UTF-8 code points) of a text.
size_t Characters(std::string_view text);

}  // namespace bd::consent
