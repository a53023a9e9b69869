#pragma once
// The main camera: orthographic, centred on its object's position. Screen space is in pixels
// with its origin at the bottom-left and y up; viewport space runs 0..1 over the screen.
#include "platform/object.h"

namespace bd {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    // The whole screen's (window's, page's) width over its height: the game area above is 16:9
    // inside it; what is left over shows the scene's backdrops.
    static inline float aspect = 16.0f / 9.0f;
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5;   // half the view's height in world units
    Color background = Color::Hex(0x1a1a2e);

    // The first live camera on an active object tagged "MainCamera" (else any live one).
    static Camera* Main();

    Vec3 ScreenToWorldPoint(Vec3 screen) const;     // z of the result: the camera's own z
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float HalfWidth() const;  // half the view's width in world units
};

}  // namespace bd
