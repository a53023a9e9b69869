// Pause: the game's time scale and all audio stop together, so music and notes resume in step.
// The pause is one holder of the freeze: resuming releases it, and the game runs again only when
// nothing else (a full-screen ad, the revive count-down) still holds it.
#include "audio/audio_manager.h"
#include "hud/battle_link.h"
#include "hud/ui_manager.h"
#include "platform/freeze.h"
#include "platform/log.h"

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

// Another app, a notification, a locked screen or a phone turned upright takes the player away
// mid-song: the battle pauses as the pause button pauses it (no click sound, which would only
// play once the sound is back), and on return the pause panel waits for the player to resume,
// the music held where it was. Before the start, after the song and while the revive count-down
// runs, nothing is paused here.
void UiManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) return;
    BattleLink* battle = BattleLink::current.Get();
    if (!battle || !battle->HealthCheckRuns() || outOfHealthBool || !pausePanel) return;
    if (pausePanel->ActiveSelf()) return;
    pausePanel->SetActive(true);
    Freeze::Hold(FreezeHolder::Pause);
    Log::Info("paused: the game went to the background");
}

void UiManager::PauseGame() {
    Freeze::Hold(FreezeHolder::Pause);
}

void UiManager::UnpauseGame() {
    Freeze::Release(FreezeHolder::Pause);
}

}  // namespace bd
