/*
 * Scales each turn by the frame's time, so the speed does not depend on the frame rate.
 */
#include "battle/radial.h"

#include "platform/time.h"

namespace bd {

void radial::Update() { gameObject().localRotation += 40.0f * Time::DeltaTime(); }

}  // namespace bd
