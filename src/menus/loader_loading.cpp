// The menu's load of the battle scene: the loading panel, a second's wait, then the battle loads
// off the main thread while the slider and the whole-number percentage follow it.
#include "menus/loader.h"
#include "menus/scene_loading.h"

namespace bd {

Routine Loader::LoadPrototype() {
    // One load at a time: a second start while the panel shows changes nothing.
    if (loading_) co_return;
    loading_ = true;
    menus::LoadingView view;
    view.shownFirst = loadingPanel;
    view.slider = slider;
    view.text = loadingTxt;
    view.firstWait = 1;
    view.percentage = menus::Percentage::Whole;
    view.handle = &async;
    StartRoutine(menus::LoadSceneWithProgress("Prototype", std::move(view)));
}

}  // namespace bd
