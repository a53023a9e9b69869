// The menu's load of the battle scene: the loading panel, a second's wait, then the battle loads
// off the main thread while the slider and the whole-number percentage follow it.
#include "menus/loader.h"
#include "menus/menu_calls.h"
#include "loading/scene_loading.h"

namespace bd {

Routine Loader::LoadPrototype() {
    // One load at a time: a second start while the panel shows changes nothing.
    if (loading_) co_return;
    loading_ = true;
    // Every way into a battle comes here: the menu's music leaves with the menu.
    menus::StopMenuMusic();
    StartRoutine(loading::LoadSceneWithProgress("Prototype", {.shownFirst = loadingPanel,
                                                             .slider = slider,
                                                             .text = loadingTxt,
                                                             .firstWait = 1,
                                                             .percentage = loading::Percentage::Whole,
                                                             .handle = &async,
                                                             .failure = loadingFailure,
                                                             // Back from a failed load: the menu is as it
                                                             // was, and its start works again.
                                                             .onBack = [self = Ref<Loader>(this)] {
                                                                 if (self) self->loading_ = false;
                                                                 menus::PlayMenuMusic();
                                                             }}));
}

}  // namespace bd
