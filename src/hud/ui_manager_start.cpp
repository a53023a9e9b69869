// Starting a battle from the start panel, and showing or hiding the playing HUD.
#include "ads/banner_ad_manager.h"
#include "battle/arrow_controller.h"
#include "battle/game_manager.h"
#include "hud/ui_manager.h"

namespace bd {

void UiManager::StartGame(GameObject& startPanel) {
    if (BannerAdManager::Instance) BannerAdManager::Instance->DisplayBannerAd();
    startPanel.SetActive(false);
    if (GameManager::instance) GameManager::instance->StartGame();
}

void UiManager::DisplayPrototypeUI(bool active) {
    if (scoreBarHolder) scoreBarHolder->SetActive(active);
    if (controlsHolder) controlsHolder->SetActive(active);
    if (ArrowController* spawner = ArrowController::instance.Get())
        for (const Ref<GameObject>& fixed : spawner->controls)
            if (fixed) fixed->SetActive(active);
}

}  // namespace bd
