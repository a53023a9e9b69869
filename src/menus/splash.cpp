#include "menus/splash.h"

#include "audio/audio_manager.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "loading/scene_loading.h"
#include "platform/store.h"

namespace bd {

namespace {

constexpr const char* kMenuScene = "MainMenu";

}  // namespace

void Splash::Start() {
    PlaySound(roster::kMenuMusic);  // "Splash-Intro"
    progress::UnlockWeek(Store::Instance(), 0);
}

void Splash::MainMenu() {
    // One load: a second press while the menu loads changes nothing.
    if (loading_) return;
    PlaySound("Confirm-Menu");
    StartRoutine(LoadMainMenu());
}

Routine Splash::LoadMainMenu() {
    // Without a menu scene the shared loader says so and shows nothing; the title stays usable.
    if (!SceneManager::Has(kMenuScene)) return loading::LoadSceneWithProgress(kMenuScene, {});
    loading_ = true;
    if (pressEnter) pressEnter->SetBool("EnterPressed", true);
    loading::LoadingView view;
    if (loadingTxt) view.shownFirst = loadingTxt->Owner();
    view.slider = slider;
    view.text = loadingTxt;
    view.firstWait = 0.08;
    view.percentage = loading::Percentage::Whole;
    view.handle = &async;
    view.holdFreeze = false;  // the title music plays on into the menu, without a pause
    return loading::LoadSceneWithProgress(kMenuScene, view);
}

}  // namespace bd
