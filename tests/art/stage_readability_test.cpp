// The stages behind the battle read as a backdrop: nothing detailed sits under the pause button,
// and the arrows' path (the four lanes, from the fixed arrows down) shows none of the four lane
// colours, so a rising arrow never melts into the picture behind it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/resources.h"
#include "platform/sdl/picture_loader.h"

namespace bd::sdl {
namespace {

const char* const kStages[] = {"practice-room", "street-corner", "stadium", "factory",
                               "harbor", "ship-deck", "forest", "castle", "opera-house",
                               "rooftop", "moon-base"};

// The arrows' pictures: left, down, up, right.
constexpr unsigned kLaneColours[4] = {0xff4fa3, 0x33b6ff, 0xffd23f, 0x3ee08f};

// Stage pixels, y down from the top as the picture is drawn (reference pixels at scale 1).
struct Area {
    int x0, y0, x1, y1;
};
// The pause button (100 x 100, 20 px from the left, under the 64-px banner strip) and a margin.
constexpr Area kPauseButton{12, 72, 128, 188};
// The lanes' arrows (136 px wide around x = 400, 560, 720, 880) from under the banner strip to
// the top of the lane buttons.
constexpr Area kArrowPath{332, 64, 948, 560};

struct Rgb {
    int r, g, b;
};

Rgb At(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;  // RGBA bytes
    return {p[0], p[1], p[2]};
}

int Step(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

double Distance(Rgb a, unsigned hex) {
    const int r = static_cast<int>(hex >> 16 & 0xff), g = static_cast<int>(hex >> 8 & 0xff), b = static_cast<int>(hex & 0xff);
    return std::sqrt(double((a.r - r) * (a.r - r) + (a.g - g) * (a.g - g) + (a.b - b) * (a.b - b)));
}

class Stages : public ::testing::TestWithParam<const char*> {
protected:
    SurfacePtr Stage() {
        std::vector<std::string> problems;
        auto manifest = LoadPictureManifest(&problems);
        if (!manifest) return nullptr;
        const PictureEntry* e = manifest->Find(std::string("stage-") + GetParam());
        if (!e) return nullptr;
        auto text = Resources::ReadFile(manifest->folder / e->file);
        if (!text) return nullptr;
        std::string error;
        return RasterizePicture(*text, *e, 1.0f, &error);
    }
};

TEST_P(Stages, NoDetailSitsUnderThePauseButton) {
    auto s = Stage();
    ASSERT_TRUE(s);
    // A detail has outlined edges; a wall, sky, gradient or faint texture behind the button has none.
    int edges = 0;
    for (int y = kPauseButton.y0; y < kPauseButton.y1; ++y)
        for (int x = kPauseButton.x0; x < kPauseButton.x1; ++x)
            if (Step(At(s.get(), x, y), At(s.get(), x + 2, y)) > 120 || Step(At(s.get(), x, y), At(s.get(), x, y + 2)) > 120) ++edges;
    EXPECT_EQ(edges, 0);
}

TEST_P(Stages, TheArrowsPathShowsNoLaneColour) {
    auto s = Stage();
    ASSERT_TRUE(s);
    int near[4] = {0, 0, 0, 0};
    for (int y = kArrowPath.y0; y < kArrowPath.y1; ++y)
        for (int x = kArrowPath.x0; x < kArrowPath.x1; ++x)
            for (int lane = 0; lane < 4; ++lane)
                if (Distance(At(s.get(), x, y), kLaneColours[lane]) < 48) ++near[lane];
    const int area = (kArrowPath.x1 - kArrowPath.x0) * (kArrowPath.y1 - kArrowPath.y0);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_LT(near[lane], area / 1000) << "lane " << lane << ": " << near[lane] << " pixels of " << area;
}

INSTANTIATE_TEST_SUITE_P(Every, Stages, ::testing::ValuesIn(kStages), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

}  // namespace
}  // namespace bd::sdl
