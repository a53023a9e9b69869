// The real battle scene drawn as the window face draws it, with SDL's software renderer at
// 1280 x 720 (no display needed): stage, characters, the four fixed arrows, the HUD and 24 arrows
// on screen, half of them hold notes with their trails. Argument 0 draws with today's paths, 1
// with the earlier ones (see Painter::UseOldPaths), so one run shows what the newer paths gain.
#include <benchmark/benchmark.h>

#include "battle/arrow_controller.h"
#include "battle_support.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "window_stage.h"

namespace {

using namespace bd;

void BM_WindowDrawBattleFrame(benchmark::State& state) {
    const auto found = bench::PrepareLongestHardChart(state);
    if (!found) return;
    const bench::LongestChart& chart = *found;
    HeadlessBackend face(60);
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    {
        const bool oldPaths = state.range(0) != 0;
        bench::WindowStage stage(nullptr, oldPaths);
        if (!stage.error.empty()) {
            state.SkipWithError(("no software renderer: " + stage.error).c_str());
            return;
        }
        bench::LoadBattle(chart);
        bench::ClickStart();
        while (GameManager::instance && GameManager::instance->songStartTime < 0) Engine::Get().Frame();
        ArrowController& spawner = *ArrowController::instance;
        for (int i = 0; i < 24; ++i) {
            const int lane = i % 4;
            GameObject& a = Instantiate(spawner.arrows[static_cast<size_t>(lane)]);
            GameObject& fixed = *spawner.controls[static_cast<size_t>(lane)];
            a.SetLocalScale(fixed.LocalScale());
            // Spread over the lower part of the screen, rising.
            a.SetPosition({fixed.Position().x, -4.5f + 1.4f * static_cast<float>(i / 4), 0});
            if (i % 2 == 0) {
                auto* trail = a.Child(0)->GetComponent<TrailRenderer>();
                trail->time = 0.6f;
                trail->enabled = true;
            }
        }
        for (int i = 0; i < 20; ++i) Engine::Get().Frame();  // trails fill up
        for (int i = 0; i < 3; ++i) stage.Draw();
        for (auto _ : state) stage.Draw();
        state.counters["pictures"] = static_cast<double>(stage.pictures->Count());
        state.counters["opaque"] = static_cast<double>(stage.pictures->OpaqueCount());
        Engine::Get().Reset();
    }
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_WindowDrawBattleFrame)->ArgName("old_paths")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
