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


// MPEG audio (MP3): the frames counted from their headers after any ID3v2 tag, or the frame count
// of a Xing/Info header in the first frame. Every frame of one file has the same rate.
std::optional<SoundFileInfo> ReadMp3(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const auto end = in.tellg();
    if (end < 4) return std::nullopt;
    const auto all = ReadBytes(in, 0, static_cast<std::uint64_t>(end));
    if (!all) return std::nullopt;
    const std::vector<unsigned char>& d = *all;
    size_t at = 0;
    if (d.size() >= 10 && !std::memcmp(d.data(), "ID3", 3)) {
        at = 10 + ((d[6] & 0x7F) << 21 | (d[7] & 0x7F) << 14 | (d[8] & 0x7F) << 7 | (d[9] & 0x7F));
        if (d[5] & 0x10) at += 10;  // a footer
    }
    static constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static constexpr int kBitrates[2][3][16] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    SoundFileInfo info;
    std::int64_t frames = 0;
    int count = 0;
    while (at + 4 <= d.size()) {
        if (d[at] != 0xFF || (d[at + 1] & 0xE0) != 0xE0) {
            if (count > 0) break;  // trailing tags after the last frame
            ++at;                  // junk before the first frame
            continue;
        }
        const int version = (d[at + 1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int layer = 4 - ((d[at + 1] >> 1) & 3);
        const int bitrateIndex = d[at + 2] >> 4, rateIndex = (d[at + 2] >> 2) & 3, padding = (d[at + 2] >> 1) & 1;
        if (version == 1 || layer == 4 || rateIndex == 3 || bitrateIndex == 0 || bitrateIndex == 15) {
            if (count > 0) break;
            ++at;
            continue;
        }
        const int v = version == 3 ? 0 : version == 2 ? 1 : 2;
        const int rate = kRates[v][rateIndex];
        const int bitrate = kBitrates[v == 0 ? 0 : 1][layer - 1] [bitrateIndex] * 1000;
        const int samples = layer == 1 ? 384 : (layer == 3 && v != 0) ? 576 : 1152;
        const size_t length = layer == 1 ? static_cast<size_t>((12 * bitrate / rate + padding) * 4)
                                         : static_cast<size_t>(samples / 8 * bitrate / rate + padding);
        if (length < 4) return std::nullopt;
        if (count == 0) {
            info.frequency = rate;
            info.channels = ((d[at + 3] >> 6) == 3) ? 1 : 2;
            // A Xing or Info header in the first frame gives the frame count at once.
            const size_t side = v == 0 ? (info.channels == 1 ? 17 : 32) : (info.channels == 1 ? 9 : 17);
            const size_t tag = at + 4 + side;
            if (tag + 12 <= d.size() && (!std::memcmp(d.data() + tag, "Xing", 4) || !std::memcmp(d.data() + tag, "Info", 4)) &&
                (d[tag + 7] & 1)) {
                const std::int64_t n = (std::int64_t(d[tag + 8]) << 24) | (d[tag + 9] << 16) | (d[tag + 10] << 8) | d[tag + 11];
                info.frames = n * samples;
                return info;
            }
        } else if (rate != info.frequency) {
            break;
        }
        frames += samples;
        ++count;
        at += length;
    }
    if (count == 0) return std::nullopt;
    info.frames = frames;
    return info;
}

}  // namespace

std::optional<SoundFileInfo> ReadSoundFileInfo(const std::filesystem::path& file) {
    // By the file's first bytes, so that a track named for another format is still read right.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char head[4] = {0, 0, 0, 0};
    in.read(reinterpret_cast<char*>(head), 4);
    in.clear();
    in.seekg(0);
    if (!std::memcmp(head, "OggS", 4)) return ReadOgg(file);
    if (!std::memcmp(head, "RIFF", 4)) return ReadWav(in);
    if (!std::memcmp(head, "ID3", 3) || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)) return ReadMp3(file);
    if (file.extension() == ".ogg") return ReadOgg(file);
    return ReadWav(in);
}

}  // namespace bd
