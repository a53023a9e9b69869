/*
 * Judges a gallery cell from its rendered pixels. MeasureRegion counts painted pixels and distinct
 * colours in a rectangle; JudgeCell takes one such measure for the picture and one for the label
 * and returns the first problem it meets, or Ok.
 */
#include "app/gallery_check.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace bd::app {

RegionMeasure MeasureRegion(const PixelView& view, PixelRect r, std::uint32_t bg) {
    RegionMeasure m;
    // Drops the border pixels and clips to the view: a 10 by 10 box well inside it leaves 64
    // pixels.
    const int x0 = std::max(0, r.x + 1), y0 = std::max(0, r.y + 1);
    const int x1 = std::min(view.width, r.x + r.w - 1), y1 = std::min(view.height, r.y + r.h - 1);
    // With nothing to look at the counts stay zero, which JudgeCell calls Blank for a picture.
    if (!view.pixels || x1 <= x0 || y1 <= y0) return m;
    const int bgR = (bg >> 16) & 0xff, bgG = (bg >> 8) & 0xff, bgB = bg & 0xff;
    std::unordered_set<std::uint32_t> seen;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = view.pixels + static_cast<std::ptrdiff_t>(y) * view.pitch;
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = row + 4 * x;
            ++m.area;
            if (std::abs(p[0] - bgR) <= 16 && std::abs(p[1] - bgG) <= 16 && std::abs(p[2] - bgB) <= 16) continue;
            ++m.painted;
            if (seen.size() < 64) seen.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    }
    m.colours = static_cast<int>(seen.size());
    return m;
}

CellVerdict JudgeCell(const RegionMeasure& picture, const RegionMeasure& label) {
    // Blank is tested first because a nearly empty box has few colours too. A box of 2500 pixels
    // needs 50 painted; up to 1000 pixels the floor of 20 decides.
    if (picture.painted < 20 || picture.painted * 50 < picture.area) return CellVerdict::Blank;
    if (picture.colours < 6) return CellVerdict::Missing;
    if (label.painted < 10) return CellVerdict::NoName;
    return CellVerdict::Ok;
}

const char* VerdictName(CellVerdict v) {
    switch (v) {
        case CellVerdict::Ok: return "ok";
        case CellVerdict::Blank: return "BLANK";
        case CellVerdict::Missing: return "MISSING";
        case CellVerdict::NoName: return "NO NAME";
    }
    return "?";
}

}  // namespace bd::app
