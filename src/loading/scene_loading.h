#pragma once
// The one scene-loading routine every loader of the game runs (the menu's load of the battle,
// the battle's load of the next scene, the title's load of the menu). Run on a controller of the
// scene being left, it
//   1. shows the loading widgets (`view.shownFirst`),
//   2. waits `view.firstWait` scaled seconds,
//   3. starts the asynchronous load of the scene with its activation held back,
//   4. then once a frame, until the new scene replaces the current one: copies the load's
//      progress into the slider; when the progress is exactly 0.9 (the scene is ready) sets the
//      slider to 1 and lets the scene in; writes "Loading " + the slider's value x 100 + "%".
// The last text shown therefore carries 100. From the load's start until the routine ends (with
// its scene) the freeze is held as `Loading`: the scene being left stands still.
// A load that fails (a file it needs cannot be fetched) shows `view.failure` with the reason:
// "Try again" starts the load afresh, "Back" hides the loading widgets, lets the freeze go and
// calls `view.onBack` (the caller may start a load again). Without failure widgets the load is
// tried again after a few seconds.
//
//   StartRoutine(loading::LoadSceneWithProgress("Prototype", {loadingPanel, slider, loadingTxt, 1.0}));
#include <functional>
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace bd::loading {

// How the percentage is written: a whole number with the fraction cut off ("45"), or the
// float's own shortest decimal text, fraction included ("22.5", "100").
enum class Percentage { Whole, Decimal };

// What a loading panel shows when its load fails; hidden until then.
struct LoadingFailure {
    Ref<GameObject> part;   // covers the progress while shown
    Ref<Text> reason;       // what went wrong
    Ref<Button> retry;      // "Try again"
    Ref<Button> back;       // "Back"
};

// Names a script can click on a failed load.
inline constexpr const char* kLoadingRetryButton = "LoadingRetryButton";
inline constexpr const char* kLoadingBackButton = "LoadingBackButton";
inline constexpr const char* kLoadingFailed = "LoadingFailed";

struct LoadingView {
    Ref<GameObject> shownFirst;  // shown as the routine starts (a panel, or just the text's object)
    Ref<Slider> slider;          // follows the load; may be empty
    Ref<Text> text;              // "Loading N%"; may be empty
    double firstWait = 1;        // scaled seconds before the load starts
    Percentage percentage = Percentage::Whole;
    bool logSlider = false;      // log the slider's value each frame
    // Where the loader keeps the running load's handle (its private field); may be null.
    std::shared_ptr<AsyncOperation>* handle = nullptr;
    // Hold the freeze as `Loading` while the scene loads (the scene being left stands still).
    // The title leaves it off: its music plays on into the menu without a gap.
    bool holdFreeze = true;
    LoadingFailure failure;              // shown when the load fails; may be empty
    std::function<void()> onBack;        // after "Back" on a failed load; may be empty
};

// "Loading 45%" for a slider value of 0.455 written whole; "Loading 45.5%" written decimal.
std::string LoadingText(float sliderValue, Percentage percentage);
// The number alone, as the loading text writes it.
std::string PercentNumber(float sliderValue, Percentage percentage);

// The routine; start it on a controller of the current scene. A scene that is not registered
// is logged and nothing is shown.
Routine LoadSceneWithProgress(std::string scene, LoadingView view);

}  // namespace bd::loading
