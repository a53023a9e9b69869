// Underrun soak for the window face's mixer: opens SDL_mixer with the given buffer size, plays a
// looping tone while the main thread runs 60 Hz frames (positions, clock correction) and
// `--load N` threads keep processors busy, and counts mixing callbacks that came more than one
// buffer late (a device that queues two buffers would have run dry). Prints a line a minute.
//   bench_audio_soak [--frames 512] [--minutes 20] [--load 4]
// Run it with the audio driver a player would have, or SDL_AUDIODRIVER=disk
// SDL_DISKAUDIOFILE=/dev/null where there is no sound card (that driver's thread is paced the
// same way).
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/sdl/mixer_audio.h"

namespace {

void WriteTone(const std::filesystem::path& file) {
    const int rate = 44100, frames = rate * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 512, load = 4;
    double minutes = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--minutes")) minutes = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--load")) load = std::atoi(argv[i + 1]);
    }
    bd::MixerAudio mixer(44100, frames);
    if (!mixer.IsOpen()) {
        std::fprintf(stderr, "%s\n", mixer.Error().c_str());
        return 1;
    }
    const auto tone = std::filesystem::temp_directory_path() / ("beatduel-soak-" + std::to_string(::getpid()) + ".wav");
    WriteTone(tone);
    auto clip = mixer.Load(tone, "tone");
    std::filesystem::remove(tone);
    bd::AudioSource source;
    source.clip = clip;
    source.loop = true;
    mixer.Play(source);

    std::atomic<bool> stop{false};
    std::vector<std::thread> burners;
    for (int i = 0; i < load; ++i)
        burners.emplace_back([&stop] {
            volatile double x = 1;
            while (!stop.load(std::memory_order_relaxed))
                for (int k = 0; k < 100000; ++k) x = x * 1.0000001 + 1e-9;
        });
    const auto start = std::chrono::steady_clock::now();
    auto nextReport = start + std::chrono::minutes(1);
    const auto end = start + std::chrono::duration<double>(minutes * 60);
    std::printf("soak: %d-frame buffers (device reports %d), %d load threads, %.1f minutes\n", frames,
                mixer.BufferFrames(), load, minutes);
    std::fflush(stdout);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        mixer.Tick(1.0 / 60);
        mixer.ClockCorrection(1.0 / 60);
        if (std::chrono::steady_clock::now() >= nextReport) {
            nextReport += std::chrono::minutes(1);
            std::printf("  %5.1f min: %lld callbacks, %lld late, worst gap %.1f ms\n",
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60,
                        static_cast<long long>(mixer.Callbacks()), static_cast<long long>(mixer.LateCallbacks()),
                        mixer.WorstCallbackGap() * 1000);
            std::fflush(stdout);
        }
    }
    stop = true;
    for (auto& t : burners) t.join();
    std::printf("soak done: %lld callbacks of %d frames, %lld more than one buffer late, worst gap %.1f ms "
                "(a buffer is %.1f ms)\n",
                static_cast<long long>(mixer.Callbacks()), mixer.BufferFrames(),
                static_cast<long long>(mixer.LateCallbacks()), mixer.WorstCallbackGap() * 1000,
                mixer.BufferFrames() * 1000.0 / mixer.Frequency());
    mixer.Stop(source);
    return mixer.LateCallbacks() == 0 ? 0 : 1;
}
