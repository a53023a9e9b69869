// Creation and the every-frame out-of-health check.
#include "hud/ui_manager.h"

#include "battle/game_manager.h"

namespace bd {

void UiManager::Awake() {
    if (instance && instance.Get() != this) {
        Destroy(Owner());
        return;
    }
    instance = this;
}

void UiManager::Update() {
    GameManager* gm = GameManager::instance.Get();
    if (!gm || !gm->gameStarted || gm->songEnds) return;
    if (scoreBar && scoreBar->Value() >= 200 && !outOfHealthBool) OutOfHealth();
}

}  // namespace bd
