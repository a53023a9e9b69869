// The health bar: a hit lowers the damage it shows, a miss raises it.
#include "hud/ui_manager.h"

namespace bd {

void UiManager::AddScore(int points) {
    if (scoreBar) scoreBar->SetValue(scoreBar->Value() - static_cast<float>(points));
}

void UiManager::TakeDamage(int points) {
    if (scoreBar) scoreBar->SetValue(scoreBar->Value() + static_cast<float>(points));
}

}  // namespace bd
