/*
 * Builds 16-bit mono PCM WAV data in memory, puts it on disk, and parses WAV files back by walking
 * their chunks. WriteWav gets its bytes from WavBytes; ReadWav also accepts other rates and
 * channel counts. The Put and Get helpers handle numbers byte by byte, so the layout does not
 * depend on the host's byte order.
 */
#include "wav.h"

#include <fstream>

namespace bd::songgen {
namespace {

// Lowest byte first: 44100 is 0xAC44, so it is stored as 44 AC 00 00.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    // Where char is signed, a byte of 0x80 or above would sign-extend without this cast and spoil
    // the higher bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}
uint16_t Get16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

std::string WavBytes(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // Counts what follows this field: 36 header bytes plus the samples, so two samples give 40 in
    // a 48-byte file.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);        // PCM
    Put16(s, 1);        // mono
    Put32(s, 44100);
    Put32(s, 44100 * 2);
    Put16(s, 2);        // block align
    Put16(s, 16);       // bits
    s += "data";
    Put32(s, dataBytes);
    for (int16_t v : samples) Put16(s, static_cast<uint16_t>(v));
    return s;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    const std::string bytes = WavBytes(samples);
    const std::string tmp = path + ".part";
    {
        // The enclosing block closes the stream, flushing it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::optional<Wav> ReadWav(const std::string& path, std::string& error, bool withSamples) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    auto read = [&](size_t n) {
        std::string s(n, '\0');
        in.read(s.data(), static_cast<std::streamsize>(n));
        // A short read shrinks the string, which is how the header test catches files under 12
        // bytes.
        s.resize(static_cast<size_t>(in.gcount()));
        return s;
    };
    const std::string head = read(12);
    if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0) {
        error = "not a WAV file";
        return std::nullopt;
    }
    Wav w;
    bool haveFormat = false;
    uint64_t at = 12;
    while (at + 8 <= fileSize) {
        in.seekg(static_cast<std::streamoff>(at));
        const std::string chunk = read(8);
        const std::string id = chunk.substr(0, 4);
        const uint32_t size = Get32(chunk, 4);
        const uint64_t body = at + 8;
        // The sum is 64-bit, so a huge size cannot wrap round and pass.
        if (body + size > fileSize) {
            error = "chunk \"" + id + "\" runs past the end of the file";
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16) {
            const std::string f = read(16);
            if (Get16(f, 0) != 1) {
                error = "not PCM";
                return std::nullopt;
            }
            w.channels = Get16(f, 2);
            w.rate = static_cast<int>(Get32(f, 4));
            w.bits = Get16(f, 14);
            haveFormat = true;
        } else if (id == "data") {
            // The format chunk has to come before the data, since the sample layout is taken from
            // it.
            if (!haveFormat || w.bits != 16 || w.channels < 1) {
                error = "not 16-bit PCM";
                return std::nullopt;
            }
            // In stereo, 400 bytes are 200 interleaved samples, or 100 frames.
            w.frames = size / 2 / static_cast<size_t>(w.channels);
            if (withSamples) {
                const std::string data = read(size);
                w.samples.resize(size / 2);
                for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(Get16(data, 2 * i));
            }
            return w;
        }
        // An odd-sized chunk is followed by a pad byte its size leaves out: 5 bytes at offset 20
        // put the next header at 26.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return std::nullopt;
}

}  // namespace bd::songgen
