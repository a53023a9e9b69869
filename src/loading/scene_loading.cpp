#include "loading/scene_loading.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "platform/freeze.h"
#include "platform/log.h"

namespace bd::loading {

std::string PercentNumber(float sliderValue, Percentage percentage) {
    const float percent = sliderValue * 100.0f;
    if (percentage == Percentage::Whole) {
        // Cut the fraction off; the small allowance keeps a value such as 0.3f (29.9999...
        // in some sums) from reading one lower than it is meant.
        const double whole = std::floor(static_cast<double>(percent) + 1e-4);
        return std::to_string(static_cast<long long>(whole));
    }
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, percent, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(percent);
}

std::string LoadingText(float sliderValue, Percentage percentage) {
    return "Loading " + PercentNumber(sliderValue, percentage) + "%";
}

namespace {

std::string SliderText(float v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// While the next scene loads the scene being left stands still (its count-ups, its sounds). The
// hold lives in the routine's frame, so it ends when the routine does: with the scene it ran in,
// or if the routine is stopped any other way.
struct LoadingHold {
    LoadingHold() { Freeze::Hold(FreezeHolder::Loading); }
    ~LoadingHold() { Freeze::Release(FreezeHolder::Loading); }
    LoadingHold(const LoadingHold&) = delete;
    LoadingHold& operator=(const LoadingHold&) = delete;
};

}  // namespace

Routine LoadSceneWithProgress(std::string scene, LoadingView view) {
    if (!SceneManager::Has(scene)) {
        Log::Warn("scene " + scene + " is not there yet: staying on this panel");
        co_return;
    }
    if (view.shownFirst) view.shownFirst->SetActive(true);
    // The first wait is scaled time, so a full-screen ad offered on the way delays the load.
    co_await Seconds{view.firstWait};
    std::optional<LoadingHold> hold;
    if (view.holdFreeze) hold.emplace();
    // The player's answer to a failed load: set by the failure's buttons.
    enum class Choice { None, Retry, Back };
    auto choice = std::make_shared<Choice>(Choice::None);
    const LoadingFailure& failure = view.failure;
    const bool canAsk = failure.part && failure.retry && failure.back;
    if (canAsk) {
        failure.part->SetActive(false);
        failure.retry->onClick.push_back([choice] { *choice = Choice::Retry; });
        failure.back->onClick.push_back([choice] { *choice = Choice::Back; });
    }
    auto begin = [&scene, &view] {
        std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(scene);
        op->allowSceneActivation = false;
        if (view.handle) *view.handle = op;
        return op;
    };
    std::shared_ptr<AsyncOperation> load = begin();
    for (;;) {
        if (load->IsDone()) co_return;
        if (load->Failed()) {
            // The switcher has logged why. Say so on the panel and wait for the player's choice.
            if (!canAsk) {
                co_await RealSeconds{3};
                load = begin();
                continue;
            }
            *choice = Choice::None;
            if (failure.reason) failure.reason->text = "Check the connection and try again. (" + load->Error() + ")";
            failure.part->SetActive(true);
            if (view.text) view.text->text = "Loading failed";
            while (*choice == Choice::None) co_await NextFrame{};
            if (failure.part) failure.part->SetActive(false);
            if (*choice == Choice::Back) {
                Log::Info("loading scene " + scene + " given up");
                if (view.shownFirst) view.shownFirst->SetActive(false);
                hold.reset();
                if (view.onBack) view.onBack();
                co_return;
            }
            Log::Info("loading scene " + scene + " tried again");
            load = begin();
            continue;
        }
        const float progress = load->Progress();
        float value = progress;
        if (view.slider) {
            view.slider->SetValue(progress);
            value = view.slider->Value();
        }
        if (progress == 0.9f) {
            if (view.slider) {
                view.slider->SetValue(1);
                value = view.slider->Value();
            } else {
                value = 1;
            }
            load->allowSceneActivation = true;
        }
        if (view.text) view.text->text = LoadingText(value, view.percentage);
        if (view.logSlider) Log::Info(SliderText(value));
        co_await NextFrame{};
    }
}

}  // namespace bd::loading
