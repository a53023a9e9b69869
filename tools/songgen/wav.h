#pragma once
// WAV files: 16-bit PCM, mono, 44100 Hz, the format of every track and sound the build renders.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bd::songgen {

// The bytes of a WAV file holding `samples`.
std::string WavBytes(const std::vector<int16_t>& samples);

// Writes the file through a temporary one, so a reader never sees half a track. False when it
// cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);

struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    size_t frames = 0;             // samples per channel
    std::vector<int16_t> samples;  // 16-bit only
};

// Reads a PCM WAV file; nothing when it is not one (the reason in `error`). With
// `withSamples` false only the format and `frames` are read, not the samples.
std::optional<Wav> ReadWav(const std::string& path, std::string& error, bool withSamples = true);

}  // namespace bd::songgen
