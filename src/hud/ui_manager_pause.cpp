// Pause: the game's time scale and all audio stop together, so music and notes resume in step.
#include "audio/audio_manager.h"
#include "hud/ui_manager.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace bd {

void UiManager::PauseBtnClicked() {
    if (AudioManager::instance) AudioManager::instance->Play("Cancel-Menu");
    if (pausePanel) pausePanel->SetActive(true);
    Time::timeScale = 0;
    Audio::SetPause(true);
}

void UiManager::ResumeBtnClicked() {
    if (AudioManager::instance) AudioManager::instance->Play("Cancel-Menu");
    if (pausePanel) pausePanel->SetActive(false);
    Time::timeScale = 1;
    Audio::SetPause(false);
}

void UiManager::PauseGame() {
    Time::timeScale = 0;
    Audio::SetPause(true);
}

void UiManager::UnpauseGame() {
    Time::timeScale = 1;
    Audio::SetPause(false);
}

}  // namespace bd
