#pragma once
// Where the 1280 x 720 reference layout sits in the window: the largest 16:9 area that fits the
// safe part of the drawable (renderer output) pixels, centred in it. Nothing of the layout is
// ever cut off, whatever the window's shape, and nothing of it reaches under a notch or a
// home-indicator strip. What is left over around it is not black: the painter carries the
// backdrops (stage, menu and panel backgrounds, the camera's colour) out to the drawable's edges.
#include "platform/math.h"

namespace bd {

// Drawable pixels along each edge that the screen's shape hides or covers (a phone's notch,
// rounded corners, home indicator); zero in a window.
struct SafeInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

struct Letterbox {
    int drawableW = 1280, drawableH = 720;  // the renderer's output, in pixels
    SafeInsets insets;
    // The game area in drawable pixels (top-left corner, y down as SDL counts).
    int x = 0, y = 0, w = 1280, h = 720;

    static Letterbox Fit(int drawableW, int drawableH, SafeInsets insets = {});

    // True when the game area is the whole drawable (nothing is left over around it).
    bool Whole() const { return x == 0 && y == 0 && w == drawableW && h == drawableH; }

    // Drawable pixels per reference pixel, across and down.
    float ScaleX() const;
    float ScaleY() const;

    // A point in drawable pixels (y down) to reference pixels (origin bottom-left, y up).
    Vec2 ToReference(Vec2 drawable) const;
    // A point in reference pixels to drawable pixels.
    Vec2 ToDrawable(Vec2 reference) const;
    // A reference rectangle (lower-left corner) to drawable pixels (upper-left corner).
    Rect ToDrawable(const Rect& reference) const;
    // A screen point of the game area (Screen::width x Screen::height, origin bottom-left) to
    // drawable pixels: the inverse of what Camera::ScreenToWorldPoint is given.
    Vec2 ScreenToDrawable(Vec2 screen) const;
};

// Publishes the game area's size as the screen size the camera works with.
void ApplyScreenSize(const Letterbox& box);

}  // namespace bd
