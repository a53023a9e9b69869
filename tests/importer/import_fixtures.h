#pragma once
// Hand-written pieces for the importer's tests: silent audio files made on the spot and small
// step files built from their parts.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bd::test {

// A mono 16-bit WAV of `seconds` of silence at 8000 Hz.
inline void WriteSilentWav(const std::filesystem::path& file, double seconds) {
    const std::uint32_t rate = 8000;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string b;
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&b](std::uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    b += "RIFF";
    u32(36 + frames * 2);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(frames * 2);
    b.append(frames * 2, '\0');
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << b;
}

// MPEG-1 layer III frames of silence (128 kbit/s, 44.1 kHz, mono): 417 bytes, 1152 samples each.
inline std::string SilentMp3(int frames) {
    std::string frame(417, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0xC4);
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

// A step file of one song: its head tags, then each chart's #NOTES.
inline std::string StepFile(const std::string& head, const std::vector<std::string>& charts) {
    std::string out = "#TITLE:Hand Test;\n#ARTIST:Nobody;\n#MUSIC:song.wav;\n" + head;
    for (const std::string& c : charts) out += c;
    return out;
}

// One dance-single chart of a step file.
inline std::string SmChart(const std::string& difficulty, const std::string& notes, const std::string& meter = "3",
                           const std::string& type = "dance-single", const std::string& description = "") {
    return "#NOTES:\n     " + type + ":\n     " + description + ":\n     " + difficulty + ":\n     " + meter +
           ":\n     0,0,0,0,0:\n" + notes + "\n;\n";
}

}  // namespace bd::test
