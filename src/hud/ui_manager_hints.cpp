// The first-play hints: three short panels in the battle, each dismissed by a tap and never shown
// again once dismissed (the settings page's "Show again" brings them back).
#include "hud/ui_manager.h"
#include "platform/freeze.h"
#include "platform/input.h"
#include "platform/log.h"

namespace bd {
namespace {

struct HintWords {
    const char* name;
    const char* title;
    const char* touch;  // on a touch screen
    const char* keys;   // with a keyboard
};

HintWords WordsOf(settings::Hint hint) {
    switch (hint) {
        case settings::Hint::Tap:
            return {"tap", "When to tap",
                    "The opponent sings a phrase, then you answer it: tap a lane's pad just as its rising "
                    "arrow covers the grey arrow at the top.",
                    "The opponent sings a phrase, then you answer it: press a lane's key (the arrow keys, or "
                    "D F J K) just as its rising arrow covers the grey arrow at the top."};
        case settings::Hint::Hold:
            return {"hold", "Hold it",
                    "An arrow with a tail is a hold: keep your finger on its pad until the tail has gone by.",
                    "An arrow with a tail is a hold: keep its key down until the tail has gone by."};
        case settings::Hint::Health:
            return {"health", "Your health",
                    "A missed arrow or a tap on an empty lane costs health: watch the bar above the lane pads. "
                    "Hits win it back; if it runs out, the battle is lost.",
                    "A missed arrow or a key on an empty lane costs health: watch the bar under the arrows. "
                    "Hits win it back; if it runs out, the battle is lost."};
    }
    return {"?", "", "", ""};
}

}  // namespace

void UiManager::OfferHint(settings::Hint hint, double afterSeconds) {
    const auto bit = static_cast<std::int32_t>(hint);
    if (!hintsAllowed || !hintPanel || (hintsOffered_ & bit) != 0) return;
    hintsOffered_ |= bit;
    if (settings::HintSeen(hint)) return;
    StartRoutine(ShowHintAfter(hint, afterSeconds));
}

Routine UiManager::ShowHintAfter(settings::Hint hint, double afterSeconds) {
    if (afterSeconds > 0) co_await Seconds{afterSeconds};
    // Never over another hint, the pause or the out-of-health panel: it comes back in the next
    // battle, since it was not seen.
    if (hintShown_ || outOfHealthBool || Freeze::Holds(FreezeHolder::Pause) || Freeze::Holds(FreezeHolder::Revive))
        co_return;
    const HintWords words = WordsOf(hint);
    if (hintTitle) hintTitle->text = words.title;
    if (hintText) hintText->text = std::string(TouchScreen() ? words.touch : words.keys) + "\n\n" +
                                   (TouchScreen() ? "Tap to go on" : "Tap, or press Enter, to go on");
    hintShown_ = hint;
    hintPanel->SetActive(true);
    Freeze::Hold(FreezeHolder::Hint);
    Log::Info(std::string("hint: ") + words.name + " shown");
}

void UiManager::DismissHint() {
    if (!hintShown_) return;
    settings::SetHintSeen(*hintShown_);
    Log::Info(std::string("hint: ") + WordsOf(*hintShown_).name + " dismissed");
    hintShown_.reset();
    if (hintPanel) hintPanel->SetActive(false);
    Freeze::Release(FreezeHolder::Hint);
}

}  // namespace bd
