// The menu scene: one frame's update (headless), one frame drawn with SDL's software renderer at
// 1280 x 720 (main page, free-play list), the load of the battle from the menu's start button
// (its one-second first wait aside, with SDL_mixer decoding the song's tracks on the loader's
// thread as the window face does), and the memory of the window face's pictures and sounds with
// the menu and a battle loaded in turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "ads/sdk_initializer.h"
#include "battle_support.h"
#include "data/progress_keys.h"
#include "menus/loader.h"
#include "platform/ad_sdk.h"
#include "platform/audio.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/time.h"
#include "scenes/main_menu_scene.h"
#include "window_stage.h"

namespace {

using namespace bd;

// The headless face's frame step with SDL_mixer's decoding (on SDL's dummy audio driver).
class MixerFace final : public Backend {
public:
    MixerFace() : audio_(std::make_unique<MixerAudio>()) {}
    double FrameDelta() override { return 1.0 / 60.0; }
    void PollEvents(std::vector<InputEvent>&) override {}
    AudioDevice& Audio() override { return *audio_; }
    bool Open() const { return audio_->IsOpen(); }

private:
    std::unique_ptr<MixerAudio> audio_;
};

void OpenMenu() {
    Log::SetConsoleLevel("off");
    bench::UseScratchStore();
    progress::UnlockWeek(Store::Instance(), 0);
    SdkInitializer::sdkInitDone = false;
    AdSdk::Configure(AdMode::NoFill);
    scenes::RegisterBattleScene();
    scenes::RegisterMainMenuScene();
    scenes::CreateSurvivors();
    SceneManager::LoadScene(scenes::kMenuScene);
    for (int i = 0; i < 30; ++i) Engine::Get().Frame();
}

void Click(const char* name) {
    InputEvent e;
    e.kind = InputEvent::Kind::ClickNamed;
    e.name = name;
    Engine::Get().PushEvent(std::move(e));
    for (int i = 0; i < 15; ++i) Engine::Get().Frame();  // past the page switch
}

double ResidentMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return -1;
}

// Argument: 0 the main page, 1 the story page, 2 the free-play page.
void BM_MenuFrameUpdate(benchmark::State& state) {
    HeadlessBackend face(60);
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    OpenMenu();
    if (state.range(0) == 1) Click(scenes::kStoryModeButton);
    if (state.range(0) == 2) Click(scenes::kFreePlayButton);
    for (auto _ : state) Engine::Get().Frame();
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_MenuFrameUpdate)->ArgName("page")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameDraw(benchmark::State& state) {
    HeadlessBackend face(60);
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    {
        bench::WindowStage stage;
        if (!stage.error.empty()) {
            state.SkipWithError(("no software renderer: " + stage.error).c_str());
            return;
        }
        OpenMenu();
        if (state.range(0) == 1) Click(scenes::kStoryModeButton);
        if (state.range(0) == 2) Click(scenes::kFreePlayButton);
        for (int i = 0; i < 3; ++i) stage.Draw();
        for (auto _ : state) stage.Draw();
        Engine::Get().Reset();
    }
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_MenuFrameDraw)->ArgName("page")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// From the end of the start button's first wait to the battle's first frame: the asynchronous
// load (the week record and both tracks decoded off the main thread), the switch and the set-up.
void BM_MenuToBattleLoad(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    MixerFace face;
    if (!face.Open()) {
        state.SkipWithError("SDL_mixer could not open the dummy audio device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);  // also empties the clip cache: every load decodes
        OpenMenu();
        Loader::difficultyID = 1;
        Loader::instance->StartStroyMode(false);
        // The first wait: one second of frames.
        const double waitEnds = Time::time + 1.0;
        while (Time::time + 1e-9 < waitEnds) Engine::Get().Frame();
        state.ResumeTiming();
        while (!(GameManager::instance && GameManager::instance->week.songs.size() > 0)) {
            Engine::Get().Frame();
            std::this_thread::yield();
        }
    }
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_MenuToBattleLoad)->Iterations(5)->Unit(benchmark::kMillisecond);

// The window face's memory (every picture rasterized at 1280 x 720, SDL_mixer's decoded tracks)
// after the menu, a battle, the menu and the battle of another week in turn.
void BM_WindowMemoryMenuAndBattle(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    MixerFace face;
    if (!face.Open()) {
        state.SkipWithError("SDL_mixer could not open the dummy audio device");
        return;
    }
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    {
        bench::WindowStage stage;
        if (!stage.error.empty()) {
            state.SkipWithError(("no software renderer: " + stage.error).c_str());
            return;
        }
        std::vector<double> rss;
        for (auto _ : state) {
            for (int week : {0, 5}) {
                OpenMenu();
                stage.Draw();
                rss.push_back(ResidentMb("VmRSS:"));
                progress::UnlockWeek(Store::Instance(), week);
                GameData::weekID = week;
                Loader::instance->Week(week);
                while (!(GameManager::instance && GameManager::instance->week.songs.size() > 0)) {
                    Engine::Get().Frame();
                    std::this_thread::yield();
                }
                for (int i = 0; i < 5; ++i) Engine::Get().Frame();
                stage.Draw();
                rss.push_back(ResidentMb("VmRSS:"));
            }
        }
        state.counters["menu1_MB"] = rss.size() > 0 ? rss[0] : -1;
        state.counters["battle1_MB"] = rss.size() > 1 ? rss[1] : -1;
        state.counters["menu2_MB"] = rss.size() > 2 ? rss[2] : -1;
        state.counters["battle2_MB"] = rss.size() > 3 ? rss[3] : -1;
        state.counters["peak_MB"] = ResidentMb("VmHWM:");
        Engine::Get().Reset();
    }
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_WindowMemoryMenuAndBattle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
