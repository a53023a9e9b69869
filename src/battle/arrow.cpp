#include "battle/arrow.h"

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/time.h"

namespace bd {

void Arrow::Start() {
    if (Camera* cam = Camera::Main()) {
        const Vec3 corner = cam->ScreenToWorldPoint(
            Vec3{static_cast<float>(Screen::width), static_cast<float>(Screen::height), cam->Owner()->Position().z});
        screenBoundries = corner.xy();
    } else {
        Log::Error("arrow: there is no main camera");
    }
    GameObject* first = gameObject().Child(0);
    trail = first ? first->GetComponent<TrailRenderer>() : nullptr;
}

// Raises the arrow one frame; removes it once it is well past the top of the screen.
void Arrow::Update() {
    if (!Owner() || Owner()->IsDestroyPending()) destroyed = true;
    if (!isPaused) Move(Vec3{0, speed * Time::DeltaTime(), 0});
    if (static_cast<double>(Position().y) <= 1.5 * static_cast<double>(screenBoundries.y)) return;
    if (trail && trail->time != 0) {
        StartRoutine(DestroyAfterDuration());
        return;
    }
    Destroy(Owner());
}

Routine Arrow::DestroyAfterDuration() {
    // The routine may run on the battle controller and outlive this arrow: after the wait it only
    // looks at the arrow through a handle.
    if (destroyed) co_return;
    Ref<GameObject> self = Owner();
    const double wait = trail ? trail->time : 0;
    co_await Seconds{wait};
    if (self) Destroy(self.Get());
}

}  // namespace bd
