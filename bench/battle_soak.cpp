// Resident memory over many battles in one process, as a player who presses "Try again" all
// evening: each battle counts in, its song ends at once (as if played out), the result shows, and
// the battle scene loads again. Memory must stay flat: the counters give the resident size after
// the first block of battles and after the last, and the growth per battle between them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "battle_support.h"

namespace {

using namespace bd;

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// One battle from its scene's first frame to its result; false when it did not get there.
bool OneShortBattle() {
    bench::ClickStart();
    for (int frame = 0; frame < 2000; ++frame) {
        Engine::Get().Frame();
        GameManager* gm = GameManager::instance.Get();
        if (!gm) return false;
        if (gm->songStartTime >= 0 && !gm->songEnds) gm->songEnds = true;  // the song is over
        if (gm->battleOver) return true;
    }
    return false;
}

void BM_ManyBattlesInOneProcess(benchmark::State& state) {
    const auto battles = static_cast<int>(state.range(0));
    constexpr int kWarmUp = 200;  // the first battles fill caches and pools that then stay
    Log::SetConsoleLevel("off");
    bench::UseScratchStore();
    HeadlessBackend face(10);
    double first = 0, last = 0;
    for (auto _ : state) {
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        bench::LoadBattle({0, 0, "tutorial", 0});
        for (int b = 0; b < kWarmUp + battles; ++b) {
            if (!OneShortBattle()) {
                state.SkipWithError(("battle " + std::to_string(b) + " did not reach its result").c_str());
                break;
            }
            SceneManager::LoadScene(scenes::kBattleScene);  // "Try again"
            Engine::Get().Frame();
            if (b + 1 == kWarmUp) first = ResidentMb();
            if ((b + 1 - kWarmUp) % 1000 == 0 && b + 1 > kWarmUp)
                std::printf("after %d battles: %.1f MB resident\n", b + 1, ResidentMb());
        }
        last = ResidentMb();
    }
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
    state.counters["battles"] = kWarmUp + battles;
    state.counters["rss_MB_after_warm_up"] = first;
    state.counters["rss_MB_at_end"] = last;
    state.counters["growth_KB_per_battle"] = (last - first) * 1024.0 / battles;
}
BENCHMARK(BM_ManyBattlesInOneProcess)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
