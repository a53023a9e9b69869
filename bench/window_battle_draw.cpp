// The real battle scene drawn as the window face draws it, with SDL's software renderer at
// 1280 x 720 (no display needed): stage, characters, the four fixed arrows, the HUD and 24 arrows
// on screen, half of them hold notes with their trails. Argument 0 draws with today's paths, 1
// with the earlier ones (see Painter::UseOldPaths), so one run shows what the newer paths gain.
//
// BM_WindowDrawBattleFrameGl draws the same frame as the page does on a phone held sideways
// (844 x 390 at the drawing scale 2: 1688 x 780), with SDL's OpenGL ES 2 renderer in its offscreen
// video on the system's GL driver. Its time is the CPU side of the frame: the painter and SDL's
// queue of drawing commands (DrawFrame). Counters: gl_calls_ms, SDL issuing that queue as GL
// calls (SDL_RenderFlush); gl_drawing_ms, the wait until the driver has drawn them (on
// llvmpipe, the CPU rasterizing; a phone's GPU does that part).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "battle/arrow_controller.h"
#include "battle_support.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "window_stage.h"

namespace {

using namespace bd;

// The battle on the stage, at its busiest: the song started and 24 arrows on screen.
void FillBattle(const bench::LongestChart& chart) {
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
}

void BM_WindowDrawBattleFrameGl(benchmark::State& state) {
    const auto found = bench::PrepareLongestHardChart(state);
    if (!found) return;
    HeadlessBackend face(60);
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    {
        const bool oldPaths = state.range(0) != 0;
        bench::WindowStage stage(nullptr, oldPaths, "opengles2", 1688, 780);
        if (!stage.error.empty()) {
            state.SkipWithError(("no OpenGL ES 2 renderer in SDL's offscreen video: " + stage.error).c_str());
            return;
        }
        FillBattle(*found);
        for (int i = 0; i < 40; ++i) stage.Draw();  // long enough for the still backdrop to be copied
        using Clock = std::chrono::steady_clock;
        auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        double issue = 0, raster = 0;
        std::uint32_t pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        for (auto _ : state) {
            const Clock::time_point t0 = Clock::now();
            stage.painter->DrawFrame(stage.box);
            stage.text->EndFrame();
            const Clock::time_point t1 = Clock::now();
            SDL_RenderFlush(stage.renderer);  // SDL's queue as GL calls
            const Clock::time_point t2 = Clock::now();
            SDL_RenderReadPixels(stage.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);  // waits for the drawing
            const Clock::time_point t3 = Clock::now();
            SDL_RenderPresent(stage.renderer);
            state.SetIterationTime(seconds(t1 - t0));
            issue += seconds(t2 - t1);
            raster += seconds(t3 - t2);
        }
        const double n = std::max<double>(1, static_cast<double>(state.iterations()));
        state.counters["gl_calls_ms"] = issue * 1000 / n;
        state.counters["gl_drawing_ms"] = raster * 1000 / n;
        state.counters["still_copied"] = stage.painter->StillBackdropUsed() ? static_cast<double>(stage.painter->StillBackdropPictures()) : 0;
        Engine::Get().Reset();
    }
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_WindowDrawBattleFrameGl)->ArgName("old_paths")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WindowDrawBattleFrame(benchmark::State& state) {
    const auto found = bench::PrepareLongestHardChart(state);
    if (!found) return;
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
        FillBattle(*found);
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
