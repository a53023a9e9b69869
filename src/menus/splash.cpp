#include "menus/splash.h"

#include "audio/audio_manager.h"
#include "data/progress_keys.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {

namespace {

constexpr const char* kMenuScene = "MainMenu";

void Play(const char* sound) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(sound);
}

}  // namespace

void Splash::Start() {
    Play("Splash-Intro");
    progress::UnlockWeek(Store::Instance(), 0);
}

void Splash::MainMenu() {
    // One load: a second press while the menu loads changes nothing.
    if (loading_) return;
    Play("Confirm-Menu");
    StartRoutine(LoadMainMenu());
}

Routine Splash::LoadMainMenu() {
    if (!SceneManager::Has(kMenuScene)) {
        Log::Warn(std::string("scene ") + kMenuScene + " is not there yet: staying on the title");
        co_return;
    }
    loading_ = true;
    if (loadingTxt) loadingTxt->gameObject().SetActive(true);
    if (pressEnter) pressEnter->SetBool("EnterPressed", true);
    co_await Seconds{0.08};
    async = SceneManager::LoadSceneAsync(kMenuScene);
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
            value = 1;
            if (slider) {
                slider->SetValue(1);
                value = slider->Value();
            }
            async->allowSceneActivation = true;
        }
        if (loadingTxt) loadingTxt->text = "Loading " + std::to_string(static_cast<int>(value * 100.0f)) + "%";
        co_await NextFrame{};
    }
}

}  // namespace bd
