#include "battle/compliment.h"

#include "platform/freeze.h"
#include "platform/widgets.h"

namespace bd {

void Compliment::Start() { StartRoutine(RemoveLater()); }

void Compliment::Update() {
    // Its scaled wait stands still under the panel, so it shows again for the rest of its half
    // second once the game runs on.
    if (auto* sprite = Owner()->GetComponent<SpriteRenderer>())
        sprite->enabled = !Freeze::Holds(FreezeHolder::Pause) && !Freeze::Holds(FreezeHolder::Revive);
}

Routine Compliment::RemoveLater() {
    co_await Seconds{waitBeforeDestroy};
    Destroy(Owner());
}

}  // namespace bd
