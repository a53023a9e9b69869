// The song generator's speed: composing a song and writing its charts, and rendering its two
// tracks (the build renders every song this way).
#include <benchmark/benchmark.h>

#include "chart.h"
#include "compose.h"
#include "render.h"
#include "song.h"

namespace {

using namespace bd::songgen;

SongDesc Load(const char* name) {
    std::vector<std::string> errors;
    auto desc = LoadSong(std::string(BEATDUEL_ASSET_DIR) + "/songs/" + name + ".song", errors);
    if (!desc) std::abort();
    return *desc;
}

void BM_ComposeAndWriteCharts(benchmark::State& state) {
    const SongDesc desc = Load("rooftop-static");
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto score = Compose(desc, errors);
        size_t bytes = 0;
        for (Difficulty d : kDifficulties) bytes += ChartJson(*score, d).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ComposeAndWriteCharts)->Unit(benchmark::kMillisecond);

// Seconds of audio rendered per second of work are in the "audio_s" rate.
void BM_RenderSong(benchmark::State& state, const char* name) {
    const SongDesc desc = Load(name);
    std::vector<std::string> errors;
    auto score = Compose(desc, errors);
    for (auto _ : state) {
        auto tracks = Render(*score, errors);
        benchmark::DoNotOptimize(tracks->inst.data());
    }
    state.counters["audio_s"] = benchmark::Counter(static_cast<double>(score->lengthSamples) / kSampleRate,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_RenderSong, tutorial, "tutorial")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSong, rusher, "rusher")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSong, needle_drop_duel, "needle-drop-duel")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
