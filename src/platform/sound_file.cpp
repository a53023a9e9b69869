#include "platform/sound_file.h"

#include <algorithm>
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

// Bytes [from, from + count) of the file (fewer at its end), or nothing when it cannot be read.
std::optional<std::vector<unsigned char>> ReadBytes(std::ifstream& in, std::uint64_t from, std::uint64_t count) {
    std::vector<unsigned char> bytes(count);
    in.clear();
    if (!in.seekg(static_cast<std::streamoff>(from))) return std::nullopt;
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// The channels and rate from the identification header: the first "\x01vorbis" in `d`.
bool FindIdentification(const unsigned char* d, size_t n, SoundFileInfo& info) {
    for (size_t i = 0; i + 7 + 16 < n; ++i) {
        if (d[i] == 1 && !std::memcmp(d + i + 1, "vorbis", 6)) {
            info.channels = d[i + 11];
            info.frequency = static_cast<int>(U32(d + i + 12));
            return true;
        }
    }
    return false;
}

// The granule position of the last page: the last "OggS" in `d` (which starts at `offset` in
// the file) that begins after the file's first byte and leaves room for a page header.
bool FindLastGranule(const unsigned char* d, size_t n, std::uint64_t offset, std::uint64_t fileSize, SoundFileInfo& info) {
    if (fileSize < 27 + 1) return false;
    const std::uint64_t last = fileSize - 27;  // the latest place a page header fits
    if (last < offset) return false;
    for (std::uint64_t at = std::min<std::uint64_t>(last, offset + n - 1); at > 0 && at >= offset; --at) {
        const unsigned char* p = d + (at - offset);
        if (at - offset + 4 > n || std::memcmp(p, "OggS", 4)) continue;
        if (at - offset + 14 > n) continue;
        std::int64_t g = 0;
        for (int k = 7; k >= 0; --k) g = (g << 8) | p[6 + k];
        info.frames = g;
        return true;
    }
    return false;
}

// Ogg Vorbis: the rate from the identification header, the length from the last page's
// granule position. The identification header sits in the first page and the last page
// starts within its largest size (65,307 bytes) of the end, so a long track is read only at its
// two ends; a file that does not fit that is read whole.
std::optional<SoundFileInfo> ReadOgg(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const auto end = in.tellg();
    if (end < 0) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(end);
    constexpr std::uint64_t kHead = 64 * 1024, kTail = 128 * 1024;
    SoundFileInfo info;
    if (size > kHead + kTail) {
        const auto head = ReadBytes(in, 0, kHead);
        const auto tail = ReadBytes(in, size - kTail, kTail);
        if (head && tail && FindIdentification(head->data(), head->size(), info)) {
            if (info.frequency <= 0) return std::nullopt;
            if (FindLastGranule(tail->data(), tail->size(), size - kTail, size, info)) return info;
        }
        info = {};
    }
    const auto all = ReadBytes(in, 0, size);
    if (!all) return std::nullopt;
    if (!FindIdentification(all->data(), all->size(), info) || info.frequency <= 0) return std::nullopt;
    if (FindLastGranule(all->data(), all->size(), 0, all->size(), info)) return info;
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
