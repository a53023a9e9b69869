#pragma once
// The screen's size in world units, through the main camera.
namespace bd {

struct ScreenSize {
    // Twice the world x of the main camera's viewport corner (1, 1) at depth 0.
    static float GetScreenToWorldWidth();
    // Twice the world y of the same point.
    static float GetScreenToWorldHeight();
};

}  // namespace bd
