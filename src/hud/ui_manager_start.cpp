// Starting a battle from the start panel, its count-down pictures, and showing or hiding the
// playing HUD.
#include "ads/banner_ad_manager.h"
#include "hud/battle_link.h"
#include "hud/ui_manager.h"

namespace bd {

// The start panel passed in is hidden even when there is no current battle; the battle itself then
// starts only if one is registered.
void UiManager::StartGame(GameObject& startPanel) {
    if (BannerAdManager::Instance) BannerAdManager::Instance->DisplayBannerAd();
    startPanel.SetActive(false);
    if (BattleLink* battle = BattleLink::current.Get()) battle->StartGame();
}

void UiManager::DisplayPrototypeUI(bool active) {
    if (scoreBarHolder) scoreBarHolder->SetActive(active);
    if (controlsHolder) controlsHolder->SetActive(active);
    for (const Ref<GameObject>& fixed : fixedArrows)
        if (fixed) fixed->SetActive(active);
}

// Keeps at most one picture up: the previous copy is destroyed and its handle cleared before the
// next is made. A step other than kReady, kSet or kGo therefore just takes the picture away.
void UiManager::ShowCountDown(UiManager::StartPicture step) {
    if (countDownCopy_) Destroy(countDownCopy_.Get());
    countDownCopy_ = nullptr;
    const Template* picture = step == StartPicture::kReady ? &readyImg
                              : step == StartPicture::kSet ? &setImg
                              : step == StartPicture::kGo  ? &goImg
                                                        : nullptr;
    if (picture) countDownCopy_ = &Instantiate(*picture, countDownParent.Get());
}

}  // namespace bd
