#pragma once
// The gallery's picture check: what one entry's pixels in a finished frame say about it. A
// picture drawn where its cell expects it paints part of its box in many colours; a blank one
// (an empty or see-through drawing) leaves the cell's colour; a missing one is drawn by the
// window face as a flat stand-in box of two colours; a name not written leaves its rows bare.
#include <cstdint>
#include <string>

namespace bd::app {

// RGBA bytes (SDL_PIXELFORMAT_RGBA32), row by row.
struct PixelView {
    const std::uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // bytes per row
};

// A rectangle in the view's pixels (top-left corner, y down).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct RegionMeasure {
    int area = 0;       // pixels looked at (the rectangle inside the view)
    int painted = 0;    // of those, pixels unlike the background (a channel more than 16 away)
    int colours = 0;    // distinct colours among the painted ones, counted up to 64
};

// Looks at a rectangle less a one-pixel margin (where a drawing's edge blends with its ground).
RegionMeasure MeasureRegion(const PixelView& view, PixelRect rect, std::uint32_t backgroundRgb);

enum class CellVerdict { Ok, Blank, Missing, NoName };

// Blank: under 2 % of the picture's box (or under 20 pixels) painted. Missing: painted in fewer
// than 6 colours, which is how the stand-in box looks. NoName: under 10 pixels of the name's
// rows painted.
CellVerdict JudgeCell(const RegionMeasure& picture, const RegionMeasure& label);
const char* VerdictName(CellVerdict v);

}  // namespace bd::app
