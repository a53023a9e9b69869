// One durable store write (committed and synced on its own) and one read, on a store file in a
// fresh temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace {

class Folder {
public:
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "beatduel_bench_XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void BM_StoreWrite(benchmark::State& state) {
    Folder folder;
    auto store = bd::Store::Open(folder.path);
    if (!store->Persistent()) state.SkipWithError("no store file");
    std::int32_t i = 0;
    for (auto _ : state) store->SetInt("Coins", ++i);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
    Folder folder;
    auto store = bd::Store::Open(folder.path);
    if (!store->Persistent()) state.SkipWithError("no store file");
    // A store of the size the game makes: coins, nine week flags and scores, a score per song.
    store->SetInt("Coins", 12345);
    for (int w = 0; w < 9; ++w) {
        store->SetString("week" + std::to_string(w), "unlocked");
        store->SetInt(std::to_string(w) + "Score", 40000 + w);
    }
    for (int s = 0; s < 28; ++s) store->SetInt("song-" + std::to_string(s) + "Score", s);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Coins"));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bd::Log::SetConsoleLevel("off");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
