// Pause: the game's time scale and all audio stop together, so music and notes resume in step.
// The pause is one holder of the freeze: resuming releases it, and the game runs again only when
// nothing else (a full-screen ad, the revive count-down) still holds it.
#include "audio/audio_manager.h"
#include "hud/ui_manager.h"
#include "platform/freeze.h"

namespace bd {

void UiManager::PauseBtnClicked() {
    if (AudioManager::instance) AudioManager::instance->Play("Cancel-Menu");
    if (pausePanel) pausePanel->SetActive(true);
    Freeze::Hold(FreezeHolder::Pause);
}

void UiManager::ResumeBtnClicked() {
    if (AudioManager::instance) AudioManager::instance->Play("Cancel-Menu");
    if (pausePanel) pausePanel->SetActive(false);
    Freeze::Release(FreezeHolder::Pause);
}

void UiManager::PauseGame() {
    Freeze::Hold(FreezeHolder::Pause);
}

void UiManager::UnpauseGame() {
    Freeze::Release(FreezeHolder::Pause);
}

}  // namespace bd
