/*
 * Each camera enters a shared list when built and leaves it when destroyed, and Main searches that
 * list in order of creation. The conversions go through viewport space, where 0.5 is the camera's
 * own position. Screen points are scaled to the viewport first, then spread over the view's size
 * in world units.
 */
#include "platform/camera.h"

#include <algorithm>
#include <vector>

namespace bd {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Camera* Camera::Main() {
    Camera* any = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->Owner() || !c->Owner()->ActiveInHierarchy()) continue;
        if (c->Owner()->tag == "MainCamera") return c;
        // Remembered only as a fallback: a tagged camera later in the list still wins.
        if (!any) any = c;
    }
    return any;
}

float Camera::HalfWidth() const {
    const float aspect = Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1;
    return orthographicSize * aspect;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    const Vec3 p = Owner()->Position();
    // With size 5 on 1280x720, HalfWidth is about 8.89, so viewport x 1 lands 8.89 right of the
    // camera.
    return {p.x + (v.x - 0.5f) * 2 * HalfWidth(), p.y + (v.y - 0.5f) * 2 * orthographicSize, p.z + v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const float w = static_cast<float>(std::max(Screen::width, 1));
    const float h = static_cast<float>(std::max(Screen::height, 1));
    return ViewportToWorldPoint({s.x / w, s.y / h, s.z});
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 p = Owner()->Position();
    const float vx = (world.x - p.x) / (2 * HalfWidth()) + 0.5f;
    const float vy = (world.y - p.y) / (2 * orthographicSize) + 0.5f;
    return {vx * static_cast<float>(Screen::width), vy * static_cast<float>(Screen::height), world.z - p.z};
}

}  // namespace bd
