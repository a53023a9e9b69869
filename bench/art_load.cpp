// Time to turn every picture source into bitmaps: at the reference 1280 x 720 (scale 1) and at a
// phone's 2400 x 1080 (scale 1.5), on one worker and on one per hardware thread, and with the
// textures made on a software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>

#include "platform/log.h"
#include "platform/sdl/picture_loader.h"

namespace {

const bd::sdl::PictureManifest& Manifest() {
    static const bd::sdl::PictureManifest manifest = [] {
        std::vector<std::string> problems;
        auto m = bd::sdl::LoadPictureManifest(&problems);
        if (!m) {
            for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
            std::abort();
        }
        return *m;
    }();
    return manifest;
}

int Threads(const benchmark::State& state) {
    const int n = static_cast<int>(state.range(1));
    return n > 0 ? n : static_cast<int>(std::thread::hardware_concurrency());
}

// range(0): scale in hundredths; range(1): workers (0: one per hardware thread)
void BM_RasterizeAll(benchmark::State& state) {
    const float scale = state.range(0) / 100.0f;
    const int threads = Threads(state);
    size_t pixels = 0;
    for (auto _ : state) {
        auto all = bd::sdl::RasterizeAll(Manifest(), scale, threads);
        pixels = 0;
        for (const auto& p : all) {
            if (!p.surface) state.SkipWithError(p.error.c_str());
            else pixels += size_t(p.surface->w) * p.surface->h;
        }
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["pictures"] = double(Manifest().pictures.size());
    state.counters["workers"] = threads;
    state.counters["Mpixels"] = pixels / 1e6;
}
BENCHMARK(BM_RasterizeAll)
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({150, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// Rasterize on all hardware threads, then make every texture on the calling thread.
void BM_LoadAllTextures(benchmark::State& state) {
    const float scale = state.range(0) / 100.0f;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        bd::sdl::PictureSet set;
        const int made = set.Load(renderer, Manifest(), scale);
        if (made != static_cast<int>(Manifest().pictures.size())) state.SkipWithError("a picture failed");
        benchmark::DoNotOptimize(made);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_LoadAllTextures)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    bd::Log::SetConsoleLevel("warn");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
