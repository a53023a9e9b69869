#include "platform/sound_file.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace bd {
namespace {

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::optional<SoundFileInfo> ReadWav(std::ifstream& in) {
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4))
        return std::nullopt;
    SoundFileInfo info;
    int bytesPerFrame = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::uint32_t size = U32(chunk + 4);
        if (!std::memcmp(chunk, "fmt ", 4)) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            info.channels = U16(fmt + 2);
            info.frequency = static_cast<int>(U32(fmt + 4));
            bytesPerFrame = U16(fmt + 12);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (!std::memcmp(chunk, "data", 4)) {
            if (bytesPerFrame <= 0) return std::nullopt;
            info.frames = size / bytesPerFrame;
            return info;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

// Ogg Vorbis: the rate from the identification header, the length from the last page's
// granule position.
std::optional<SoundFileInfo> ReadOgg(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    SoundFileInfo info;
    for (size_t i = 0; i + 7 + 16 < n; ++i) {
        if (d[i] == 1 && !std::memcmp(d + i + 1, "vorbis", 6)) {
            info.channels = d[i + 11];
            info.frequency = static_cast<int>(U32(d + i + 12));
            break;
        }
    }
    if (info.frequency <= 0) return std::nullopt;
    for (size_t i = n >= 27 ? n - 27 : 0; i > 0; --i) {
        if (!std::memcmp(d + i, "OggS", 4)) {
            std::int64_t g = 0;
            for (int k = 7; k >= 0; --k) g = (g << 8) | d[i + 6 + k];
            info.frames = g;
            return info;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<SoundFileInfo> ReadSoundFileInfo(const std::filesystem::path& file) {
    if (file.extension() == ".ogg") return ReadOgg(file);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return ReadWav(in);
}

}  // namespace bd
