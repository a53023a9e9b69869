/*
 * Reads the reduced-motion setting once at start, then turns by elapsed time: 0.5 s adds 20
 * degrees.
 */
#include "battle/radial.h"

#include "data/player_settings.h"

#include "platform/time.h"

namespace bd {

void radial::Start() { still = settings::ReducedMotion(); }

void radial::Update() {
    if (!still) gameObject().SetLocalRotation(gameObject().LocalRotation() + 40.0f * Time::DeltaTime());
}

}  // namespace bd
