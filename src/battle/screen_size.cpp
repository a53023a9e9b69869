/*
 * Derives the view's world size by doubling its top-right corner, so (5, 3) gives 10 by 6; this is
 * the full view only while the camera is centred on the world origin.
 */
#include "battle/screen_size.h"

#include "platform/camera.h"
#include "platform/log.h"

namespace bd {

namespace {
Vec3 TopRight() {
    Camera* cam = Camera::Main();
    if (!cam) {
        Log::Error("ScreenSize: there is no main camera");
        return {};
    }
    return cam->ViewportToWorldPoint(Vec3{1, 1, 0});
}
}  // namespace

float ScreenSize::GetScreenToWorldWidth() { return TopRight().x * 2; }
float ScreenSize::GetScreenToWorldHeight() { return TopRight().y * 2; }

}  // namespace bd
