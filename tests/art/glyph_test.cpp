// The pictures' lettering font, checked glyph by glyph: every stroke and every dot of every glyph,
// drawn alone at each size the pictures letter at and rasterized as the game rasterizes pictures,
// paints most of the area a round-capped stroke of its length and width covers. A part that comes
// out blank or thin (a dot whose stroke rounds to nothing, say) fails with its glyph and size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/sdl/picture_loader.h"

namespace bd::sdl {
namespace {

struct GlyphPart {
    int codePoint = 0;
    std::string size;
    int part = 0;
    std::string file;
    int width = 0;
    int height = 0;
    double area = 0;  // square pixels a round-capped stroke of this length and width covers
};

// Painted area in square pixels: the alpha of every pixel, summed.
double PaintedArea(const SDL_Surface* s) {
    double sum = 0;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) sum += row[4 * x + 3] / 255.0;
    }
    return sum;
}

TEST(LetteringFont, EveryGlyphPaintsEachStrokeAndDotAtEverySizeItIsDrawn) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "glyph-check";
    std::filesystem::remove_all(dir);
    const std::string cmd = std::string("python3 \"") + BEATDUEL_ASSET_DIR + "/../tools/art/make_art.py\" --glyphs \"" +
                            dir.string() + "\" >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    std::ifstream list(dir / "glyphs.txt");
    ASSERT_TRUE(list) << "no glyphs.txt in " << dir;
    std::vector<GlyphPart> parts;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        GlyphPart p;
        ASSERT_TRUE(in >> p.codePoint >> p.size >> p.part >> p.file >> p.width >> p.height >> p.area) << line;
        parts.push_back(p);
    }
    // The font's punctuation is among what is checked, at more than one size.
    auto count = [&](char ch) {
        size_t n = 0;
        for (const auto& p : parts) n += p.codePoint == ch;
        return n;
    };
    EXPECT_GE(count('!'), 4u);
    EXPECT_GE(count('?'), 4u);
    EXPECT_GE(count('A'), 2u);

    for (const auto& p : parts) {
        auto text = Resources::ReadFile(dir / p.file);
        ASSERT_TRUE(text) << p.file;
        std::string error;
        auto s = RasterizePicture(*text, {p.file, p.file, p.width, p.height}, 1.0f, &error);
        ASSERT_TRUE(s) << p.file << ": " << error;
        const double painted = PaintedArea(s.get());
        // Joins and self-crossings overlap, so a whole stroke paints somewhat less than its
        // estimate; a lost or clipped part paints far less.
        EXPECT_GE(painted, 0.6 * p.area) << "glyph '" << static_cast<char>(p.codePoint) << "' at size " << p.size
                                         << ", part " << p.part << " (" << p.file << ") paints " << painted
                                         << " of about " << p.area << " square pixels";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bd::sdl
