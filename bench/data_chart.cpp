// Chart mapping on a large chart (about 10 MB, generated here) against a bare simdjson parse of
// the same bytes. Mapping parses too, so the ratio is what filling the records adds.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <random>
#include <string>

#include "data/chart.h"
#include "platform/json_mapper.h"
#include "platform/log.h"

namespace {

// Sections of 16 entries, alternating between the player and the opponent, with the usual
// per-section keys, until the text reaches `bytes`.
const std::string& LargeChart() {
    // Built on the first call and then shared by all three benchmarks. Each one calls this ahead
    // of its loop, so generating the text is never timed.
    static const std::string text = [] {
        constexpr size_t kBytes = 10 * 1024 * 1024;
        // The fixed seed makes the same build generate the same text on every run, so results can
        // be compared.
        std::mt19937 random(7);
        // The outer "song" object and its "notes" array stay open here; the tail added after the
        // loop closes them.
        std::string t = R"({"song": {"player1": "player", "player2": "opponent-sprinter",)"
                        R"( "song": "rusher", "speed": 2.4, "needsVoices": true, "bpm": 150,)"
                        R"( "sections": 0, "validScore": true, "sectionLengths": [], "notes": [)";
        double time = 0;
        // The size is tested only between sections, so no section is cut short and the text ends
        // slightly over `kBytes`.
        for (int s = 0; t.size() < kBytes; ++s) {
            t += s ? "," : "";
            t += R"({"mustHitSection": )";
            t += s % 2 ? "true" : "false";
            t += R"(, "typeOfSection": 0, "lengthInSteps": 16, "bpm": 150, "changeBPM": false,)"
                 R"( "altAnim": null, "sectionNotes": [)";
            for (int n = 0; n < 16; ++n) {
                // Each step is 100 to 299, so times strictly rise, across section borders too.
                time += 100 + random() % 200;
                t += n ? ", [" : "[";
                // The third value is 0 for about four entries in five, otherwise 0 to 799.
                t += std::to_string(time) + ", " + std::to_string(random() % 4) + ", " +
                     std::to_string(random() % 5 ? 0 : (random() % 800));
                t += "]";
            }
            t += "]}";
        }
        t += R"(]}, "bmp": 150, "sections": 0, "notes": []})";
        // Has to follow the last append, which could reallocate. Returning the local moves or
        // elides it, so the spare capacity survives; a copy could drop it.
        bd::json::ReservePadding(t);  // both benchmarks read the bytes in place
        return t;
    }();
    return text;
}

void BM_ChartBareParse(benchmark::State& state) {
    const std::string& text = LargeChart();
    // Kept outside the loop so that its buffers are reused; `root` points into them and is valid
    // only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ChartBareParse)->Unit(benchmark::kMillisecond);

void BM_ChartMapping(benchmark::State& state) {
    const std::string& text = LargeChart();
    size_t sections = 0;
    for (auto _ : state) {
        bd::ChartResult r = bd::MapChart(text, "large.json");
        // A failed result holds no chart, so the loop is left before `r->song` is read.
        if (!r) {
            state.SkipWithError(r.error().lines[0].c_str());
            break;
        }
        sections = r->song.notes.size();
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["sections"] = static_cast<double>(sections);
    // Decimal megabytes: the 10 * 1024 * 1024 threshold shows as about 10.5, not 10.
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ChartMapping)->Unit(benchmark::kMillisecond);

// Both, alternately in each iteration, so that the ratio comes from the same conditions.
void BM_ChartMappingOverParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = LargeChart();
    simdjson::dom::parser parser;
    double parseSeconds = 0, mapSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        simdjson::dom::element root;
        if (parser.parse(text).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        const auto t1 = Clock::now();
        bd::ChartResult r = bd::MapChart(text, "large.json");
        benchmark::DoNotOptimize(r);
        // Taken before `r` goes out of scope, so freeing the records is not counted here, whereas
        // BM_ChartMapping's loop does include it.
        const auto t2 = Clock::now();
        parseSeconds += std::chrono::duration<double>(t1 - t0).count();
        mapSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["parse_ms"] = parseSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["map_ms"] = mapSeconds * 1e3 / static_cast<double>(state.iterations());
    // Both sums cover the same iterations, so the count cancels out: 10 ms of parsing and 15 ms of
    // mapping give 1.5.
    state.counters["ratio"] = mapSeconds / parseSeconds;
}
// Manual time makes the library use the value from SetIterationTime, the sum of both halves.
BENCHMARK(BM_ChartMappingOverParse)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before any benchmark runs, so that console logging does not add to the mapping times.
    bd::Log::SetConsoleLevel("off");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
