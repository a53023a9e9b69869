#pragma once
// Reads a sound file's format and length without decoding it (WAV, Ogg Vorbis and MP3, told
// apart by their first bytes), so the silent face knows clip lengths exactly.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace bd {

struct SoundFileInfo {
    int frequency = 0;
    int channels = 0;
    std::int64_t frames = 0;
    double Length() const { return frequency > 0 ? static_cast<double>(frames) / frequency : 0; }
};

std::optional<SoundFileInfo> ReadSoundFileInfo(const std::filesystem::path& file);

}  // namespace bd
