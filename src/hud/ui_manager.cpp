// Creation and the every-frame out-of-health check.
#include "hud/ui_manager.h"

#include "hud/battle_link.h"
#include "platform/freeze.h"

namespace bd {

void UiManager::Awake() {
    if (!ClaimSingleInstance(instance, *this)) return;
    // Counts left from an earlier battle are not this battle's misses.
    ResyncFeedback();
}

// The battle scene is going: its pause and revive must not keep the next scene frozen.
void UiManager::OnDestroy() {
    if (instance.Get() != this) return;
    Freeze::Release(FreezeHolder::Pause);
    Freeze::Release(FreezeHolder::Revive);
    Freeze::Release(FreezeHolder::Hint);
}

void UiManager::Update() {
    ShowFeedback();
    // The first hint comes with the first frame of the battle, over its start panel.
    OfferHint(settings::Hint::Tap);
    BattleLink* battle = BattleLink::current.Get();
    if (!battle || !battle->HealthCheckRuns()) return;
    // Never behind the pause panel: the count-down would hide the HUD under it and its end would
    // let go of a game the pause still holds. The check runs again once the player resumes.
    if (Freeze::Holds(FreezeHolder::Pause)) return;
    if (scoreBar && scoreBar->Value() >= 200 && !outOfHealthBool) OutOfHealth();
}

}  // namespace bd
