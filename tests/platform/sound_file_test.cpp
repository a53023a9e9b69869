#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound_file.h"

namespace bd::test {
namespace {

// A file shaped like an Ogg Vorbis track where it matters here: an identification header
// ("\x01vorbis", channels, rate) at `idAt` and page headers ("OggS" with a granule position) at
// the given places, filler everywhere else.
std::filesystem::path OggLike(const std::string& name, size_t size, size_t idAt,
                              const std::vector<std::pair<size_t, std::int64_t>>& pages) {
    std::vector<unsigned char> bytes(size, 0x55);
    const unsigned char id[] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x44, 0xac, 0, 0};  // 2 ch, 44100 Hz
    std::copy(std::begin(id), std::end(id), bytes.begin() + static_cast<long>(idAt));
    for (const auto& [at, granule] : pages) {
        const unsigned char head[] = {'O', 'g', 'g', 'S', 0, 4};
        std::copy(std::begin(head), std::end(head), bytes.begin() + static_cast<long>(at));
        for (int k = 0; k < 8; ++k) bytes[at + 6 + static_cast<size_t>(k)] = static_cast<unsigned char>(granule >> (8 * k));
    }
    const auto path = std::filesystem::temp_directory_path() / ("beatduel-sound-file-" + name + ".ogg");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(size));
    return path;
}

TEST(SoundFile, AnOggTracksLengthIsItsLastPagesGranuleWhereverThatPageLies) {
    // A long track is read at its two ends only; whatever its layout, the answer is the one the
    // whole file gives: the first identification header and the last page header.
    struct Case {
        const char* name;
        size_t size;
        size_t idAt;
        std::vector<std::pair<size_t, std::int64_t>> pages;
        std::int64_t frames;
    };
    const size_t mb = 1024 * 1024;
    const Case cases[] = {
        {"short", 4000, 28, {{0, 0}, {1000, 44100}, {3900, 88200}}, 88200},
        {"long", 3 * mb, 28, {{0, 0}, {mb, 44100}, {3 * mb - 4000, 5292000}}, 5292000},
        {"last page far from the end", 3 * mb, 28, {{0, 0}, {mb, 44100}, {3 * mb - 200000, 441000}}, 441000},
        {"header far from the start", 3 * mb, 100000, {{0, 0}, {3 * mb - 4000, 882000}}, 882000},
        {"a page too near the end to be one", 3 * mb, 28, {{3 * mb - 5000, 1234}, {3 * mb - 20, 99}}, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = OggLike(c.name, c.size, c.idAt, c.pages);
        const auto info = ReadSoundFileInfo(path);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->frames, c.frames);
        EXPECT_EQ(info->channels, 2);
        EXPECT_EQ(info->frequency, 44100);
        std::filesystem::remove(path);
    }
    std::vector<unsigned char> plain(3 * mb, 0x55);
    const auto path = std::filesystem::temp_directory_path() / "beatduel-sound-file-plain.ogg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), static_cast<long>(plain.size()));
    EXPECT_FALSE(ReadSoundFileInfo(path).has_value()) << "no identification header: not a track";
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace bd::test
