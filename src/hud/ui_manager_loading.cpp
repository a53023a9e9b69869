// Leaving the battle behind the loading panel, with the game's one scene-loading routine: 0.08 s
// first, the percentage as the float's own decimal text, the slider's value logged each frame.
#include <string>

#include "hud/ui_manager.h"
#include "loading/scene_loading.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace bd {

Routine UiManager::LoadScene(std::string sceneName) {
    if (!SceneManager::Has(sceneName)) {
        Log::Warn("scene " + sceneName + " is not there yet: staying on this panel");
        co_return;
    }
    // One load at a time: a second press while the panel shows changes nothing.
    if (loading_) co_return;
    loading_ = true;
    // Runs as its own routine on this controller, so it ends with the scene like this one.
    StartRoutine(loading::LoadSceneWithProgress(std::move(sceneName), {.shownFirst = loadingPanel,
                                                                     .slider = slider,
                                                                     .text = loadingTxt,
                                                                     .firstWait = 0.08,
                                                                     .percentage = loading::Percentage::Decimal,
                                                                     .logSlider = true,
                                                                     .handle = &async,
                                                                     .failure = loadingFailure,
                                                                     // Back from a failed load: the panel under
                                                                     // it is as it was, its buttons work again.
                                                                     .onBack = [self = Ref<UiManager>(this)] {
                                                                         if (self) self->loading_ = false;
                                                                     }}));
}

}  // namespace bd
