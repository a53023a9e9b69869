// One battle frame with 60 live arrows, each drawing a trail, over the real battle scene: the
// four fixed arrows with their rating zones, the HUD, the characters, the pending note routines
// of a song (target: under 50 microseconds).
#include <benchmark/benchmark.h>

#include "battle/arrow.h"
#include "battle/arrow_controller.h"
#include "battle_support.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace {

using namespace bd;

void BM_BattleFrame60ArrowsWithTrails(benchmark::State& state) {
    const auto found = bench::PrepareLongestHardChart(state);
    if (!found) return;
    const bench::LongestChart& chart = *found;
    HeadlessBackend face(60);
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    bench::LoadBattle(chart);
    bench::ClickStart();
    // Through the count-down and into the song, so that the note routines are waiting.
    while (GameManager::instance->songStartTime < 0) Engine::Get().Frame();

    ArrowController& spawner = *ArrowController::instance;
    std::vector<Ref<GameObject>> arrows;
    std::vector<Vec3> starts;
    for (int i = 0; i < 60; ++i) {
        const int lane = i % 4;
        GameObject& a = Instantiate(spawner.arrows[static_cast<size_t>(lane)]);
        GameObject& fixed = *spawner.controls[static_cast<size_t>(lane)];
        const Vec3 at{fixed.Position().x, spawner.SpawnY() + 0.16f * static_cast<float>(i), 0};
        a.SetPosition(at);
        a.SetLocalScale(fixed.LocalScale());
        auto* trail = a.Child(0)->GetComponent<TrailRenderer>();
        trail->time = 1.0f;
        trail->enabled = true;
        arrows.emplace_back(&a);
        starts.push_back(at);
    }
    // Let every trail fill up to a second of points before measuring.
    for (int i = 0; i < 60; ++i) Engine::Get().Frame();

    std::uint64_t n = 0;
    for (auto _ : state) {
        Engine::Get().Frame();
        if (++n % 30 == 0) {
            // Keep the arrows on screen: put them back below where they started.
            state.PauseTiming();
            for (size_t i = 0; i < arrows.size(); ++i)
                if (arrows[i]) arrows[i]->SetPosition(starts[i]);
            state.ResumeTiming();
        }
    }
    size_t live = 0;
    for (const auto& a : arrows) live += a ? 1 : 0;
    state.counters["live_arrows"] = static_cast<double>(live);
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_BattleFrame60ArrowsWithTrails)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
