#pragma once
// One scrolling note: made below the screen by the note spawner, it rises at `speed` until it is
// removed after a hit or once it is well past the top of the screen.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/widgets.h"

namespace bd {

class Arrow : public Behaviour {
public:
    float speed = 6;             // world units per second (templates may carry another value)
    Ref<TrailRenderer> trail;    // on child 0; time 0 for a tap, the hold length for a hold
    bool isPaused = false;       // a held hold arrow stands still
    bool isConfirmed = false;    // hit
    bool done = false;           // charged as a miss
    bool destroyed = false;      // found its own object gone
    double noteTime = -1;        // its note's time in the song, seconds (set by the spawner)

    void Start() override;
    void Update() override;

    // Removes an arrow with a trail once the trail's time has passed. Runs on the arrow itself or,
    // after a hold hit, on the battle controller (then it must not outlive the arrow's memory).
    Routine DestroyAfterDuration();

private:
    Vec2 screenBoundries;
};

}  // namespace bd
