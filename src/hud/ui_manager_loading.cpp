// Leaving the battle behind the loading panel: the next scene loads asynchronously (its files
// decode off the main thread) with its activation held back, the panel's slider follows the
// load, and the scene switches once the load is ready.
#include <charconv>
#include <string>

#include "hud/ui_manager.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace bd {

namespace {

// A float as its shortest decimal text that reads back as the same value, without exponent
// ("45", "45.5", "100").
std::string FloatText(float v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

}  // namespace

Routine UiManager::LoadScene(std::string sceneName) {
    if (!SceneManager::Has(sceneName)) {
        Log::Warn("scene " + sceneName + " is not there yet: staying on this panel");
        co_return;
    }
    // One load at a time: a second press while the panel shows changes nothing.
    if (loading_) co_return;
    loading_ = true;
    if (loadingPanel) loadingPanel->SetActive(true);
    co_await Seconds{0.08};
    async = SceneManager::LoadSceneAsync(sceneName);
    async->allowSceneActivation = false;
    for (;;) {
        if (async->IsDone()) co_return;
        const float progress = async->Progress();
        float value = progress;
        if (slider) {
            slider->SetValue(progress);
            value = slider->Value();
        }
        if (progress == 0.9f) {
            if (slider) {
                slider->SetValue(1);
                value = slider->Value();
            } else {
                value = 1;
            }
            async->allowSceneActivation = true;
        }
        if (loadingTxt) loadingTxt->text = "Loading " + FloatText(value * 100.0f) + "%";
        Log::Info(FloatText(value));
        co_await NextFrame{};
    }
}

}  // namespace bd
