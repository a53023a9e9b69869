/*
 * Fits the reference layout into the drawable and converts between the two spaces. Fit fixes the
 * offset and size that the conversions then read; reference and screen y run up while drawable y
 * runs down, so each conversion flips y. ScreenToDrawable also reads the global Screen size, which
 * ApplyScreenSize sets from a box.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/widgets.h"

namespace bd {

Letterbox Letterbox::Fit(int dw, int dh, SafeInsets insets) {
    Letterbox b;
    b.drawableW = std::max(dw, 1);
    b.drawableH = std::max(dh, 1);
    // Insets that would leave less than half the screen are not believed (a page reporting
    // nonsense must not shrink the game to nothing).
    insets.left = std::max(insets.left, 0);
    insets.right = std::max(insets.right, 0);
    insets.top = std::max(insets.top, 0);
    insets.bottom = std::max(insets.bottom, 0);
    // Accepted insets take at most half of each side, so safeW and safeH stay at least 1 and the
    // clamps below have a valid range.
    if (insets.left + insets.right > b.drawableW / 2 || insets.top + insets.bottom > b.drawableH / 2) insets = {};
    b.insets = insets;
    const int safeW = b.drawableW - insets.left - insets.right, safeH = b.drawableH - insets.top - insets.bottom;
    const float refW = Canvas::kReferenceResolution.x, refH = Canvas::kReferenceResolution.y;
    // The tighter side decides: 1920 x 1200 without insets gives min(1.5, 1.67) = 1.5, so a 1920 x
    // 1080 area at y = 60.
    const float scale = std::min(static_cast<float>(safeW) / refW, static_cast<float>(safeH) / refH);
    b.w = std::clamp(static_cast<int>(std::lround(refW * scale)), 1, safeW);
    b.h = std::clamp(static_cast<int>(std::lround(refH * scale)), 1, safeH);
    b.x = insets.left + (safeW - b.w) / 2;
    b.y = insets.top + (safeH - b.h) / 2;
    return b;
}

// Width and height are rounded separately, so the two scales can differ slightly.
float Letterbox::ScaleX() const { return static_cast<float>(w) / Canvas::kReferenceResolution.x; }
float Letterbox::ScaleY() const { return static_cast<float>(h) / Canvas::kReferenceResolution.y; }

Vec2 Letterbox::ToReference(Vec2 d) const {
    return {(d.x - static_cast<float>(x)) / ScaleX(), Canvas::kReferenceResolution.y - (d.y - static_cast<float>(y)) / ScaleY()};
}

Vec2 Letterbox::ToDrawable(Vec2 r) const {
    return {static_cast<float>(x) + r.x * ScaleX(), static_cast<float>(y) + (Canvas::kReferenceResolution.y - r.y) * ScaleY()};
}

Rect Letterbox::ToDrawable(const Rect& r) const {
    // The flip makes the rectangle's upper edge, r.y + r.h, its smallest drawable y.
    const Vec2 topLeft = ToDrawable(Vec2{r.x, r.y + r.h});
    return {topLeft.x, topLeft.y, r.w * ScaleX(), r.h * ScaleY()};
}

Vec2 Letterbox::ScreenToDrawable(Vec2 s) const {
    const float sw = static_cast<float>(std::max(Screen::width, 1));
    const float sh = static_cast<float>(std::max(Screen::height, 1));
    return {static_cast<float>(x) + s.x * static_cast<float>(w) / sw, static_cast<float>(y) + static_cast<float>(h) - s.y * static_cast<float>(h) / sh};
}

void ApplyScreenSize(const Letterbox& box) {
    Screen::width = box.w;
    Screen::height = box.h;
    // Aspect comes from the whole drawable, not the game area: 1920 x 1200 gives 1.6.
    Screen::aspect = static_cast<float>(box.drawableW) / static_cast<float>(std::max(box.drawableH, 1));
}

}  // namespace bd
