// One headless battle of the longest hard chart, from the scene load to the result, played by
// autoplay at 60 frames a second, in this process: its real-time factor, the song's seconds per
// second of wall time (`realtime_x`, target 10,000 or more) and per second of the process's CPU
// time (`realtime_x_cpu`, which other work on the machine disturbs less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "battle_support.h"

namespace {

using namespace bd;

void BM_BattleLongestHardChart(benchmark::State& state) {
    const auto found = bench::PrepareLongestHardChart(state);
    if (!found) return;
    const bench::LongestChart& chart = *found;
    HeadlessBackend face(60);
    double songSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        bench::LoadBattle(chart);
        frames += bench::PlayToTheEnd();
        cpuSeconds += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (GameManager::instance && GameManager::instance->songInst && GameManager::instance->songInst->clip)
            songSeconds += GameManager::instance->songInst->clip->length;
    }
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
    state.SetLabel(chart.name + " hard");
    state.counters["realtime_x"] = songSeconds / wallSeconds;
    state.counters["realtime_x_cpu"] = songSeconds / cpuSeconds;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["us_per_frame"] = wallSeconds * 1e6 / static_cast<double>(frames);
}
BENCHMARK(BM_BattleLongestHardChart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
