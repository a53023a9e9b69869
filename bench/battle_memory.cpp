// Peak memory of a headless battle of the longest hard chart, from start-up to the result
// (target: under 64 MB). The figure is the process's high-water mark of resident memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "battle_support.h"

namespace {

using namespace bd;

double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

void BM_BattlePeakMemory(benchmark::State& state) {
    const auto found = bench::PrepareLongestHardChart(state);
    if (!found) return;
    const bench::LongestChart& chart = *found;
    HeadlessBackend face(60);
    const double before = PeakResidentMb();
    for (auto _ : state) {
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        bench::LoadBattle(chart);
        bench::PlayToTheEnd();
    }
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
    state.SetLabel(chart.name + " hard");
    state.counters["peak_MB"] = PeakResidentMb();
    state.counters["peak_MB_at_start"] = before;
}
BENCHMARK(BM_BattlePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
