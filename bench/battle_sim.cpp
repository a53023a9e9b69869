// One headless battle of the longest hard chart, from the scene load to the result, played by
// autoplay at 60 frames a second: simulated song seconds per wall second (target: 2,000 or more).
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle_support.h"

namespace {

using namespace bd;

void BM_BattleLongestHardChart(benchmark::State& state) {
    const auto found = bench::PrepareLongestHardChart(state);
    if (!found) return;
    const bench::LongestChart& chart = *found;
    HeadlessBackend face(60);
    double songSeconds = 0, wallSeconds = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        bench::LoadBattle(chart);
        frames += bench::PlayToTheEnd();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (GameManager::instance && GameManager::instance->songInst && GameManager::instance->songInst->clip)
            songSeconds += GameManager::instance->songInst->clip->length;
    }
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
    state.SetLabel(chart.name + " hard");
    state.counters["song_s_per_wall_s"] = songSeconds / wallSeconds;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["us_per_frame"] = wallSeconds * 1e6 / static_cast<double>(frames);
}
BENCHMARK(BM_BattleLongestHardChart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
