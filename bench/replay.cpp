// What recording a battle costs: a lane press (and its release) noted with its tick and song
// sample, a tick's length noted once a frame, and writing the whole replay at the end.
#include <benchmark/benchmark.h>

#include "battle/battle_replay.h"
#include "data/replay_file.h"
#include "platform/time.h"

namespace {

// A recording as a battle starts one; started afresh every `kBatch` calls so that memory stays
// what one long battle's would be.
constexpr int kBatch = 20000;

void Restart(benchmark::State& state) {
    state.PauseTiming();
    bd::replay::Reset();
    bd::replay::BattleBegins();
    state.ResumeTiming();
}

void BM_RecordPress(benchmark::State& state) {
    bd::replay::Reset();
    bd::replay::BattleBegins();
    int n = 0;
    for (auto _ : state) {
        bd::replay::LanePressed(n & 3);
        if (++n == kBatch) {
            n = 0;
            Restart(state);
        }
    }
    bd::replay::Reset();
}
BENCHMARK(BM_RecordPress);

void BM_RecordTick(benchmark::State& state) {
    bd::replay::Reset();
    bd::replay::BattleBegins();
    bd::Time::unscaledDeltaTime = 1.0 / 60;
    int n = 0;
    for (auto _ : state) {
        bd::replay::TickRan();
        if (++n == kBatch) {
            n = 0;
            Restart(state);
        }
    }
    bd::replay::Reset();
}
BENCHMARK(BM_RecordTick);

// A two-minute battle at 60 frames a second with jittered frames (every tick its own length) and
// 400 presses and releases: the bytes written at its result.
void BM_EncodeTwoMinuteReplay(benchmark::State& state) {
    bd::Replay r;
    for (int i = 0; i < 7200; ++i) r.ticks.push_back(1.0 / 60 + (i % 7) * 1e-4);
    for (int i = 0; i < 800; ++i)
        r.events.push_back({static_cast<std::uint32_t>(i * 9), i % 2 ? bd::ReplayEvent::Kind::Release : bd::ReplayEvent::Kind::Press,
                            i % 4, "", i * 6615});
    for (int i = 0; i < 400; ++i) r.outcome.hits.push_back({i * 13230, static_cast<float>(i % 40 - 20), 0});
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = bd::EncodeReplay(r);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeTwoMinuteReplay);

}  // namespace

BENCHMARK_MAIN();
