// The health bar: a hit lowers the damage it shows, a miss raises it.
#include "hud/ui_manager.h"

namespace bd {

void UiManager::AddScore(int points) {
    if (scoreBar) scoreBar->SetValue(scoreBar->Value() - static_cast<float>(points));
}

void UiManager::TakeDamage(int points) {
    if (scoreBar) scoreBar->SetValue(scoreBar->Value() + static_cast<float>(points));
    // The first loss of health is when the health bar means something to the player.
    if (points > 0) OfferHint(settings::Hint::Health, 0.3);
}

}  // namespace bd
